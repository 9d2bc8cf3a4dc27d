#pragma once
// HUD elements that are no controls: the panels of consumables and gadgets, the full-screen shades and
// the frame-rate counter. Declared with what the in-game screen controller uses of them.
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"

namespace Game::Gameplay
{
class IActivableItem;
}

namespace Game::GUI
{

/// A panel of activable items (consumables or gadgets).
class HUDActivableItemsPanel : public GUIBehaviour
{
public:
    using GUIBehaviour::Hide;
    /// Hides the panel; the item given stays usable on screen.
    void Hide(Gameplay::IActivableItem* except);
    Gameplay::IActivableItem* HiddenExcept() const;

private:
    Engine::Ref<Gameplay::IActivableItem> m_Except;
};

/// A full-screen tint.
class HUDShade : public GUIBehaviour
{
};

/// The tint while the player is invisible.
class HUDInvisibilityShade : public HUDShade
{
};

/// The vision shade of the feigned death.
class HUDVisionShade : public HUDShade
{
};

/// The frame-rate counter.
class HUDFPSCounter : public GUIBehaviour
{
};

} // namespace Game::GUI
