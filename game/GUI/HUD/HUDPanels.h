#pragma once
// HUD elements that are no controls: the panels of consumables and gadgets, the full-screen shades and
// the frame-rate counter. Declared with what the in-game screen controller uses of them.
#include <any>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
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

/// A full-screen tint that closes in when shown and opens out when hidden, by scaling between twice
/// its size (its edge outside the screen) and its normal size; it switches off once fully open.
class HUDShade : public GUIBehaviour
{
public:
    static constexpr float HIDE_SCALE = 2;
    static constexpr float SHOW_SCALE = 1;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;
    float TargetScale() const { return m_TargetScale; }

protected:
    float m_InSpeed = 10;
    float m_OutSpeed = 10;
    /// Hidden from the start, so a shade authored active opens out and switches off.
    float m_TargetScale = HIDE_SCALE;
};

/// The shade of a hit: shown on every hit, hidden a second after the last one and on a respawn.
class HUDHitShade : public HUDShade
{
public:
    /// Seconds the shade stays after a hit.
    static constexpr float HIT_TIME = 1;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;

private:
    void OnDamageReceived(Engine::Object* sender, const std::any& param);
    void OnRespawned(Engine::Object* sender, const std::any& param);

    float m_Timer = 0;
    bool m_Subscribed = false;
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
