#pragma once
// What the pay dialog asks of whoever opens it (the mission list for an unlock, the equipment screen for
// a slot): a description, a price, and what to do on cancel and on pay. The dialog only shows them; the
// context pays and applies the purchase.
#include "game/Utils/Price.h"

namespace Game::GUI
{

class IPayContext
{
public:
    virtual ~IPayContext() = default;
    /// Text identifier of the dialog's description.
    virtual int TextID() const = 0;
    virtual Game::Utils::Price Price() const = 0;
    /// The player declined.
    virtual void Cancel() = 0;
    /// The player confirmed: pay and apply.
    virtual void Buy() = 0;
};

} // namespace Game::GUI
