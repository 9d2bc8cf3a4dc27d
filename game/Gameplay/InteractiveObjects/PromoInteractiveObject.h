#pragma once
// A promotional point in a level, marked by the radar's promo marker. Its promotion comes with the
// level devices; until then it has no text.
#include <string>

#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Game::Gameplay
{

class PromoInteractiveObject : public InteractiveObject
{
public:
    /// The promotion's text; empty while there is none.
    virtual std::string PromoText() const { return {}; }
};

} // namespace Game::Gameplay
