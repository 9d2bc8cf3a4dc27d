#pragma once
// The two HUD controls that follow the player's weapons. HUDWeaponControl is the weapon-switch button:
// the current weapon's icon, one slot mark per entry of the weapon list (the empty hands included) with
// the current one highlighted, and for a firearm its ammunition count and icon; a press switches to the
// next weapon. HUDCrosshairControl is the centre mark: plain without a firearm, a spread frame sized by
// the firearm's dispersion with one, red while the aim is on a hit zone, and an invalid-target mark
// instead while the weapon cannot hurt what it aims at. Both learn of changes from the weapon messages.
#include <any>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Image;
class RectTransform;
class Text;
} // namespace UI
} // namespace Engine
namespace Game::Gameplay
{
class ComponentWeaponsPlayer;
class HitZone;
class Player;
class Weapon;
class WeaponFirearm;
} // namespace Game::Gameplay

namespace Game::GUI
{

class HUDWeaponControl : public HUDButtonControl
{
public:
    static constexpr int SLOTS_CAPACITY = 4;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnUpdate() override;
    void OnDeinitialize() override;
    void OnButtonClicked() override;

    /// Shows the control with the current weapon, or hides it while only the empty hands are held.
    void Refresh();
    /// The ammunition display for a firearm that is the current weapon; none hides it.
    void UpdateAmmo(Gameplay::WeaponFirearm* firearm);

    Engine::UI::Image* ImageWeapon() const { return m_ImageWeapon.Get(); }
    Engine::UI::Image* ImageAmmo() const { return m_ImageAmmo.Get(); }
    Engine::SceneObject* AmmoContainer() const { return m_AmmoContainer.Get(); }
    Engine::UI::Text* AmmoText() const { return m_AmmoText.Get(); }
    const std::vector<Engine::Ref<Engine::UI::Image>>& Slots() const { return m_Slots; }
    Engine::Color ActiveSlotColor() const { return m_ActiveSlotColor; }
    Engine::Color InactiveSlotColor() const { return m_InactiveSlotColor; }

private:
    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);
    void OnWeaponChanged(Engine::Object* sender, const std::any& param);
    void OnAmmoLoaded(Engine::Object* sender, const std::any& param);
    void Unsubscribe();
    void UpdateWeaponSlots();
    Gameplay::ComponentWeaponsPlayer* WeaponComponent() const;

    Engine::Color m_ActiveSlotColor{1, 1, 1, 1};
    Engine::Color m_InactiveSlotColor{1, 1, 1, 0.35f};
    Engine::ObjectRef<Engine::SceneObject> m_SlotsContainer;
    Game::Settings::SpriteRef m_EmptyWeapon;
    Engine::Ref<Gameplay::Player> m_Player;
    Engine::Ref<Engine::UI::Image> m_ImageWeapon;
    Engine::Ref<Engine::UI::Image> m_ImageAmmo;
    Engine::Ref<Engine::SceneObject> m_AmmoContainer;
    Engine::Ref<Engine::UI::Text> m_AmmoText;
    Engine::Ref<Gameplay::Weapon> m_LastWeapon;
    std::vector<Engine::Ref<Engine::UI::Image>> m_Slots;
};

class HUDCrosshairControl : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnUpdate() override;
    void OnDeinitialize() override;
    void OnShow() override;

    Engine::UI::RectTransform* DispersionRect() const { return m_DispersionRect.Get(); }
    Engine::SceneObject* Basic() const { return m_Basic.Get(); }
    Engine::UI::Image* InvalidTarget() const { return m_InvalidTarget.Get(); }
    Gameplay::WeaponFirearm* Weapon() const { return m_Weapon.Get(); }
    const std::vector<Engine::Ref<Engine::UI::Image>>& CrosshairParts() const { return m_CrosshairParts; }
    Engine::Color ColorRed() const { return m_ColorRed; }
    Engine::Color ColorWhite() const { return m_ColorWhite; }
    /// Times the frame was coloured (a repaint counter the tests read).
    int Paints() const { return m_Paints; }

private:
    void OnWeaponArmed(Engine::Object* sender, const std::any& param);
    void OnWeaponDisarming(Engine::Object* sender, const std::any& param);
    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);
    void Unsubscribe();
    void Paint(Engine::Color color);
    void TakePlayer();

    float maxSize = 0;
    Engine::Color m_ColorRed{1, 0, 0, 0.7f};
    Engine::Color m_ColorWhite{1, 1, 1, 0.7f};
    Engine::Ref<Engine::UI::RectTransform> m_DispersionRect;
    Engine::Ref<Engine::SceneObject> m_Basic;
    Engine::Ref<Engine::UI::Image> m_InvalidTarget;
    Engine::Ref<Gameplay::WeaponFirearm> m_Weapon;
    Engine::Ref<Gameplay::Player> m_Player;
    std::vector<Engine::Ref<Engine::UI::Image>> m_CrosshairParts;
    Engine::Ref<Gameplay::ComponentWeaponsPlayer> m_WeaponComponent;
    Engine::Ref<Gameplay::HitZone> m_LastTarget;
    int m_Paints = 0;
};

} // namespace Game::GUI
