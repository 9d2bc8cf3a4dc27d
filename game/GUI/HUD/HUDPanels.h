#pragma once
// HUD elements that are no controls: the panels of consumables and gadgets, the full-screen shades and
// the frame-rate counter. Declared with what the in-game screen controller uses of them.
#include <cstdint>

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

/// The frame-rate counter: the average frame rate over each interval in its first child text. In missions
/// it stays off; a show leaves it inactive.
class HUDFPSCounter : public GUIBehaviour
{
public:
    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;

    float updateInterval = 0.1f;

private:
    Engine::Ref<Engine::Component> m_Text;
    float accum = 0;
    int32_t frames = 0;
    float timeleft = 0;
};

} // namespace Game::GUI
