#pragma once
// Something the interaction hints can show: a picture and a label.
#include <string>

#include "game/Settings/SettingsAssets.h"

namespace Game::Gameplay
{

class IHintItem
{
public:
    virtual ~IHintItem() = default;
    virtual const Game::Settings::SpriteRef& Icon() const = 0;
    virtual int LabelID() const = 0;
    /// Shown instead of LabelID's text when not empty.
    virtual std::string Label() const = 0;
    virtual bool CanShow() const = 0;
};

} // namespace Game::Gameplay
