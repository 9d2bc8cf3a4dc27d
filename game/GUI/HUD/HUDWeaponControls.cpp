/*
 * Turns weapon messages and a small per-frame poll into what the weapon button and the crosshair
 * display. Both controls find their child parts in OnInitialize and keep them as references that
 * are tested before use, so a layout lacking a part loses just that part. In the weapon button the
 * messages and the poll lead to Refresh, which hides the button or redraws icon, slots and
 * ammunition. In the crosshair the armed and disarming handlers set m_Weapon and choose the mark,
 * and OnUpdate goes no further than the base update while m_Weapon is empty. OnDeinitialize takes
 * back the subscriptions that OnInitialize made.
 */
#include "game/GUI/HUD/HUDWeaponControls.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"

namespace Game::GUI
{

namespace
{
/// The first descendant of the component's object with the name, inactive ones included.
Engine::SceneObject* FindDescendant(const Engine::SceneObject* object, std::string_view name)
{
    // Depth-first: a child's whole subtree is searched before its next sibling. With children A
    // (holding an X) and X, a search for X returns the one inside A. A null object ends the loop
    // at once and gives null.
    for (size_t i = 0; object && i < object->ChildCount(); ++i)
    {
        Engine::SceneObject* child = object->Child(i);
        if (!child || child->IsDestroyed()) continue;
        if (child->Name() == name) return child;
        if (Engine::SceneObject* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}
} // namespace

// InGameScreen::GetHUDControlByType compares these registered names with the names in mission
// settings and HUD messages, so a name changed here has to change there too.
NJ_REGISTER_TYPE(HUDCrosshairControl, "Game.GUI.HUDCrosshairControl", HUDControl);
NJ_REGISTER_TYPE(HUDWeaponControl, "Game.GUI.HUDWeaponControl", HUDButtonControl);

// ---- weapon control ----

void HUDWeaponControl::Reflect(Engine::FieldVisitor& v)
{
    HUDButtonControl::Reflect(v);
    NJ_FIELD(v, m_ActiveSlotColor);
    NJ_FIELD(v, m_InactiveSlotColor);
    NJ_FIELD(v, m_SlotsContainer);
    NJ_FIELD(v, m_EmptyWeapon);
}

void HUDWeaponControl::OnInitialize()
{
    HUDButtonControl::OnInitialize();
    m_ImageWeapon.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageWeapon", true));
    Engine::SceneObject* container = FindDescendant(GetSceneObject(), "AmmoContainer");
    m_AmmoContainer.Reset(container);
    m_AmmoText.Reset(container ? container->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    m_ImageAmmo.Reset(container ? container->GetComponentInChildren<Engine::UI::Image>(true) : nullptr);
    m_Slots.clear();
    m_Slots.reserve(SLOTS_CAPACITY);
    // An image on the container object itself is not a slot. Counted as one, it would let
    // UpdateWeaponSlots switch off the whole container together with the unused slots.
    if (Engine::SceneObject* slots = m_SlotsContainer.Get())
        for (Engine::UI::Image* image : slots->GetComponentsInChildren<Engine::UI::Image>(true))
            if (image->GetSceneObject() != slots) m_Slots.emplace_back(image);
    if (Engine::UI::Image* icon = m_ImageWeapon.Get()) icon->SetSprite(m_EmptyWeapon.Path());
    Unsubscribe(); // initialised again: the subscriptions are not doubled
    Messages::Subscribe(MessageID::Player::Spawned, this, &HUDWeaponControl::OnPlayerSpawned);
    Messages::Subscribe(MessageID::Weapon::Armed, this, &HUDWeaponControl::OnWeaponChanged);
    Messages::Subscribe(MessageID::Weapon::Obtained, this, &HUDWeaponControl::OnWeaponChanged);
    Messages::Subscribe(MessageID::Weapon::Changing, this, &HUDWeaponControl::OnWeaponChanged);
    Messages::Subscribe(MessageID::Weapon::AmmoLoaded, this, &HUDWeaponControl::OnAmmoLoaded);
}

// Has to mirror the Subscribe calls of OnInitialize pair by pair. A message missing here would
// stay subscribed after OnDeinitialize and be doubled by a second OnInitialize.
void HUDWeaponControl::Unsubscribe()
{
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDWeaponControl::OnPlayerSpawned);
    Messages::Unsubscribe(MessageID::Weapon::Armed, this, &HUDWeaponControl::OnWeaponChanged);
    Messages::Unsubscribe(MessageID::Weapon::Obtained, this, &HUDWeaponControl::OnWeaponChanged);
    Messages::Unsubscribe(MessageID::Weapon::Changing, this, &HUDWeaponControl::OnWeaponChanged);
    Messages::Unsubscribe(MessageID::Weapon::AmmoLoaded, this, &HUDWeaponControl::OnAmmoLoaded);
}

void HUDWeaponControl::OnDeinitialize()
{
    Unsubscribe();
    HUDButtonControl::OnDeinitialize();
}

void HUDWeaponControl::OnButtonClicked()
{
    // The display is not touched here; it follows from the weapon messages or from the comparison
    // in OnUpdate.
    if (Gameplay::ComponentWeaponsPlayer* weapons = WeaponComponent()) weapons->SwitchWeapon();
}

// Prefers the spawned player and asks the director only while m_Player is empty. The player found
// that way is not stored, so Refresh still waits for the spawn message. Null when there is no
// player or its weapon component is of another type.
Gameplay::ComponentWeaponsPlayer* HUDWeaponControl::WeaponComponent() const
{
    Gameplay::Player* player = m_Player.Get();
    if (!player)
    {
        const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
        player = director ? director->GetPlayer() : nullptr;
    }
    return player ? dynamic_cast<Gameplay::ComponentWeaponsPlayer*>(player->WeaponComponent()) : nullptr;
}

void HUDWeaponControl::OnPlayerSpawned(Engine::Object*, const std::any& param)
{
    Gameplay::Player* player = Messages::ParamObject<Gameplay::Player>(param);
    if (!player) return;
    m_Player.Reset(player);
    Refresh();
}

void HUDWeaponControl::OnWeaponChanged(Engine::Object*, const std::any&) { Refresh(); }

void HUDWeaponControl::OnAmmoLoaded(Engine::Object* sender, const std::any&)
{
    // A sender that is not a firearm becomes null here, which makes UpdateAmmo hide the ammunition
    // display.
    UpdateAmmo(dynamic_cast<Gameplay::WeaponFirearm*>(sender));
}

void HUDWeaponControl::OnUpdate()
{
    HUDButtonControl::OnUpdate();
    Gameplay::ComponentWeaponsPlayer* weapons = m_Player.Get() ? WeaponComponent() : nullptr;
    if (!weapons) return;
    Gameplay::Weapon* current = weapons->CurrentWeapon();
    // Catches a change of weapon that came without a message. m_LastWeapon starts empty, so the
    // first update with a weapon in hand refreshes as well.
    if (current == m_LastWeapon.Get()) return;
    Refresh();
    m_LastWeapon.Reset(current);
}

void HUDWeaponControl::Refresh()
{
    Gameplay::Player* player = m_Player.Get();
    // While the player is inside an object nothing is touched, so a weapon message cannot bring
    // back a button hidden for that time.
    if (!player || player->InObject()) return;
    Gameplay::ComponentWeaponsPlayer* weapons = WeaponComponent();
    if (!weapons) return;
    // Fewer than two entries leave nothing to switch to: 0 or 1 hides the button, 2 shows it.
    // InGameScreen::TryShowWeaponControl draws the same line, so the two limits have to change
    // together.
    if (weapons->Weapons().size() < 2)
    {
        Hide();
        return;
    }
    Show();
    Gameplay::Weapon* current = weapons->CurrentWeapon();
    const Game::Settings::WeaponSettings* settings = current ? current->Settings() : nullptr;
    if (Engine::UI::Image* icon = m_ImageWeapon.Get())
        icon->SetSprite(settings ? settings->Icon().Path() : m_EmptyWeapon.Path());
    UpdateWeaponSlots();
    UpdateAmmo(dynamic_cast<Gameplay::WeaponFirearm*>(current));
}

void HUDWeaponControl::UpdateWeaponSlots()
{
    Gameplay::ComponentWeaponsPlayer* weapons = WeaponComponent();
    Engine::SceneObject* container = m_SlotsContainer.Get();
    if (!weapons || !container) return;
    const size_t count = weapons->Weapons().size();
    // The first slot is the template for missing ones, so a layout without slots gets none. With 4
    // slots and 5 weapons one copy is made; with 2 weapons no copy is made and the last two slots
    // stay off.
    while (m_Slots.size() < count && !m_Slots.empty() && m_Slots.front().Get())
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*m_Slots.front()->GetSceneObject(), container);
        Engine::UI::Image* image = copy ? copy->GetComponent<Engine::UI::Image>() : nullptr;
        // Without this exit the loop would never end, since m_Slots does not grow when a copy has
        // no image.
        if (!image) break;
        m_Slots.emplace_back(image);
    }
    // Switched off as a whole first, so slots left over from a longer weapon list disappear.
    for (const Engine::Ref<Engine::UI::Image>& slot : m_Slots)
        if (slot.Get()) slot->GetSceneObject()->SetActive(false);
    for (size_t i = 0; i < count && i < m_Slots.size(); ++i)
        if (Engine::UI::Image* slot = m_Slots[i].Get())
        {
            slot->GetSceneObject()->SetActive(true);
            slot->SetColor(static_cast<int>(i) == weapons->WeaponIndex() ? m_ActiveSlotColor : m_InactiveSlotColor);
        }
}

void HUDWeaponControl::UpdateAmmo(Gameplay::WeaponFirearm* firearm)
{
    Engine::SceneObject* container = m_AmmoContainer.Get();
    if (!firearm)
    {
        if (container) container->SetActive(false);
        return;
    }
    Gameplay::ComponentWeaponsPlayer* weapons = m_Player.Get() ? WeaponComponent() : nullptr;
    // A firearm that is not in hand can report loaded ammunition too; its count must not replace
    // that of the current weapon.
    if (!weapons || weapons->CurrentWeapon() != firearm) return;
    if (container) container->SetActive(true);
    if (Engine::UI::Text* text = m_AmmoText.Get()) text->SetString(std::to_string(firearm->Ammo()));
    const Game::Settings::FirearmWeaponSetttings* settings = firearm->FirearmSettings();
    if (Engine::UI::Image* image = m_ImageAmmo.Get(); image && settings) image->SetSprite(settings->m_AmmoImage.Path());
}

// ---- crosshair ----

void HUDCrosshairControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, maxSize);
    NJ_FIELD(v, m_ColorRed);
    NJ_FIELD(v, m_ColorWhite);
}

void HUDCrosshairControl::OnInitialize()
{
    HUDControl::OnInitialize();
    auto* frame = BehaviourExtensions::GetComponentInChildren<Engine::UI::RectTransform>(this, "DispersionRect", true);
    m_DispersionRect.Reset(frame);
    m_Basic.Reset(FindDescendant(GetSceneObject(), "ImageBasic"));
    m_InvalidTarget.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageInvalidTarget", true));
    m_CrosshairParts.clear();
    if (frame)
        for (Engine::UI::Image* image : frame->GetSceneObject()->GetComponentsInChildren<Engine::UI::Image>(true))
            m_CrosshairParts.emplace_back(image);
    // The control starts as if no firearm were held; OnWeaponArmed switches the frame on.
    if (frame) frame->GetSceneObject()->SetActive(false);
    if (Engine::UI::Image* invalid = m_InvalidTarget.Get()) invalid->GetSceneObject()->SetActive(false);
    Unsubscribe();
    Messages::Subscribe(MessageID::Weapon::Armed, this, &HUDCrosshairControl::OnWeaponArmed);
    Messages::Subscribe(MessageID::Weapon::Disarming, this, &HUDCrosshairControl::OnWeaponDisarming);
    Messages::Subscribe(MessageID::Player::Spawned, this, &HUDCrosshairControl::OnPlayerSpawned);
}

void HUDCrosshairControl::Unsubscribe()
{
    Messages::Unsubscribe(MessageID::Weapon::Armed, this, &HUDCrosshairControl::OnWeaponArmed);
    Messages::Unsubscribe(MessageID::Weapon::Disarming, this, &HUDCrosshairControl::OnWeaponDisarming);
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDCrosshairControl::OnPlayerSpawned);
}

void HUDCrosshairControl::OnDeinitialize()
{
    Unsubscribe();
    HUDControl::OnDeinitialize();
}

void HUDCrosshairControl::OnShow()
{
    HUDControl::OnShow();
    // Needed even when nothing is aimed at: an empty target then equals the emptied m_LastTarget,
    // and OnUpdate would not paint.
    Paint(m_ColorWhite);
    // Forgotten, so a target still aimed at turns the frame red at the next frame.
    m_LastTarget.Reset();
}

void HUDCrosshairControl::Paint(Engine::Color color)
{
    ++m_Paints;
    for (const Engine::Ref<Engine::UI::Image>& part : m_CrosshairParts)
        if (part.Get()) part->SetColor(color);
}

// Takes the player from the director, not from the spawn message. Both references are replaced, so
// without a player they become empty and OnUpdate stops before the target checks.
void HUDCrosshairControl::TakePlayer()
{
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    m_Player.Reset(player);
    m_WeaponComponent.Reset(player ? dynamic_cast<Gameplay::ComponentWeaponsPlayer*>(player->WeaponComponent())
                                   : nullptr);
}

void HUDCrosshairControl::OnPlayerSpawned(Engine::Object*, const std::any&) { TakePlayer(); }

void HUDCrosshairControl::OnWeaponArmed(Engine::Object* sender, const std::any&)
{
    // A weapon that is not a firearm gives null, which brings up the basic mark in place of the
    // frame.
    m_Weapon.Reset(dynamic_cast<Gameplay::WeaponFirearm*>(sender));
    const bool firearm = m_Weapon.Get() != nullptr;
    if (Engine::UI::RectTransform* frame = m_DispersionRect.Get()) frame->GetSceneObject()->SetActive(firearm);
    if (Engine::SceneObject* basic = m_Basic.Get()) basic->SetActive(!firearm);
    if (Engine::UI::Image* invalid = m_InvalidTarget.Get()) invalid->GetSceneObject()->SetActive(false);
}

void HUDCrosshairControl::OnWeaponDisarming(Engine::Object*, const std::any&)
{
    if (Engine::UI::RectTransform* frame = m_DispersionRect.Get()) frame->GetSceneObject()->SetActive(false);
    if (Engine::UI::Image* invalid = m_InvalidTarget.Get()) invalid->GetSceneObject()->SetActive(false);
    if (Engine::SceneObject* basic = m_Basic.Get()) basic->SetActive(true);
    // With m_Weapon empty, OnUpdate returns early and cannot switch the frame on again.
    m_Weapon.Reset();
}

void HUDCrosshairControl::OnUpdate()
{
    HUDControl::OnUpdate();
    Gameplay::WeaponFirearm* weapon = m_Weapon.Get();
    if (!weapon) return;
    Engine::UI::RectTransform* frame = m_DispersionRect.Get();
    // The same value sets width and height: a maximum dispersion of 40 gives a frame of 40 by 40.
    const float size = weapon->Dispersion().Max;
    if (frame) frame->SetSizeDelta({size, size});
    Gameplay::ComponentWeaponsPlayer* weapons = m_WeaponComponent.Get();
    if (!weapons) return;
    Engine::UI::Image* invalid = m_InvalidTarget.Get();
    if (weapons->IsInvalidTarget())
    {
        if (invalid) invalid->GetSceneObject()->SetActive(true);
        if (frame) frame->GetSceneObject()->SetActive(false);
        // Returns before the colour step, so m_LastTarget and the colour are kept. If the target
        // is the same once it becomes valid, the frame returns without a repaint.
        return;
    }
    if (invalid) invalid->GetSceneObject()->SetActive(false);
    if (frame) frame->GetSceneObject()->SetActive(true);
    Gameplay::HitZone* target = weapons->CurrentTarget();
    // Repaints only when the target changes: from nothing to A paints red, from A to B red again,
    // from B to nothing white, and staying on B does nothing.
    if (target == m_LastTarget.Get()) return;
    m_LastTarget.Reset(target);
    Paint(target ? m_ColorRed : m_ColorWhite);
}

} // namespace Game::GUI
