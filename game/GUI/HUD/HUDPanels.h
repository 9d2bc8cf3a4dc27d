#pragma once
// HUD elements that are no controls: the panels of consumables and gadgets, the full-screen shades and
// the frame-rate counter. Declared with what the in-game screen controller uses of them.
#include <any>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/HUD/HUDActivableItemControl.h"

namespace Game::Gameplay
{
class IActivableItem;
class Player;
} // namespace Game::Gameplay

namespace Game::GUI
{

/// A row of item buttons, one per loadout item of its kind (consumables or gadgets), made on the
/// player's spawn and when the loadout grows, never removed. Showing and hiding the row shows and hides
/// its buttons; the row's own object stays on.
class HUDActivableItemsPanel : public GUIBehaviour
{
public:
    /// Seconds of game time in which `ActivateSlot` uses one item only.
    static constexpr float GLOBAL_COOLDOWN = 0.5f;

    using GUIBehaviour::Hide;
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroyed() override;

    /// Hides every button but the one of the given item (all of them for none).
    void Hide(Gameplay::IActivableItem* except);
    Gameplay::IActivableItem* HiddenExcept() const;
    /// Uses the item at the position (the last one past the end); once per half second of game time.
    void ActivateSlot(int index);
    /// The loadout item class of the row's `m_Type`; none for a name that is neither item class.
    static const std::type_info* ItemType(const std::string& typeName);

    std::vector<HUDActivableItemControl*> Controls() const;
    const std::vector<Gameplay::IActivableItem*>& Items() const { return m_Items; }
    /// Between OnShow and OnHide.
    bool IsShown() const { return m_IsShown; }

private:
    void GenerateControls();
    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);
    void OnEquipChanged(Engine::Object* sender, const std::any& param);
    void Unsubscribe();
    void HideButtons(const Gameplay::IActivableItem* except);
    /// The player the spawn named, else the director's.
    Gameplay::Player* Owner() const;

    std::string m_Type;
    Engine::ObjectRef<HUDActivableItemControl> m_ItemTemplate;
    std::vector<Engine::Ref<HUDActivableItemControl>> m_Controls;
    std::vector<Gameplay::IActivableItem*> m_Items;
    float m_GlobalCooldownTime = 0;
    Engine::Ref<Gameplay::IActivableItem> m_Except;
    bool m_Subscribed = false;
    bool m_IsShown = false;
    bool m_TypeReported = false;
    Engine::Ref<Gameplay::Player> m_Player;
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
