// The HUD's weapon button and crosshair in the ordinary mission, as the game loads them with their scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/physics/Collider.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/GUI/HUD/HUDWeaponControls.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Pickups/Ammo.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;
using namespace Game::GUI;

namespace
{

// Loads the Warehouse scene by itself, with services working on a temporary data folder, and finds
// the HUD controls in it. Each test calls Open first; the pointers below are null until then and
// belong to the loaded scenes.
class WarehouseWeapons : public TestSupport::TutorialBoot
{
protected:
    WarehouseWeapons()
    {
        DismissBriefing = true;
        // The pistol's coming would bring the weapons' hint, which pauses the mission: learned already.
        Game::UserSettings::SetIsWeaponTutorialCompleted();
    }
    /// The mission opened on its own; with the pistol profile when asked.
    void Open(bool pistol)
    {
        // The profile has to lie in the data folder before the services are built on it. Without
        // it the player has only the empty hands; with it he also has a pistol.
        if (pistol)
            std::filesystem::copy_file(std::string(NIGHTJAR_FIXTURES) + "/datafolders/PistolLoadout/user.dat",
                                       Data.Path / "user.dat");
        Runtime = std::make_unique<Engine::Runtime>();
        Services = std::make_unique<Engine::LocalServices>(*Runtime, Data.Path, Data.Path / "cloud");
        Services->SetLatency(0.05f);
        Engine::SceneFiles::Install(Runtime->Scenes());
        Runtime->Scenes().LoadSceneAsync("Warehouse");
        // Loading is spread over frames, so each poll looks everything up again and starts from
        // null. The HUD is asked for separately, as it need not be there when the mission runs. A
        // failed ASSERT returns from Open only, leaving Weapons, Button and Crosshair null for the
        // calling test.
        ASSERT_TRUE(RunUntil(
            [&]
            {
                Engine::Scene* active = Runtime->Scenes().ActiveScene();
                Engine::SceneObject* root = active ? active->FindRoot("Warehouse") : nullptr;
                Game::GameScene* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
                Director = mission ? mission->GameplayDirector() : nullptr;
                return Director && Director->IsGameRunning() && Director->GetPlayer() && Find<HUDWeaponControl>();
            }));
        Weapons = dynamic_cast<ComponentWeaponsPlayer*>(Director->GetPlayer()->WeaponComponent());
        Button = Find<HUDWeaponControl>();
        Crosshair = Find<HUDCrosshairControl>();
        // Gives the controls two frames to take in the player's weapons before a test reads them.
        Frames(2);
    }
    // Searches the loaded scenes in order and returns the first match. Inactive objects count too,
    // since the weapon button switches its own object off when there is nothing to choose from.
    template <class T> T* Find() const
    {
        for (size_t i = 0; i < Runtime->Scenes().SceneCount(); ++i)
            if (Engine::Scene* scene = Runtime->Scenes().GetSceneAt(i))
                for (Engine::SceneObject* root : scene->Roots())
                    if (T* t = root->GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }
    // Reads the object's own flag and not its parents', and a null pointer counts as inactive.
    static bool Active(const Engine::Component* c) { return c && c->GetSceneObject()->ActiveSelf(); }
    static bool Active(const Engine::SceneObject* o) { return o && o->ActiveSelf(); }
    int ActiveSlots() const
    {
        int n = 0;
        for (const Engine::Ref<Engine::UI::Image>& slot : Button->Slots())
            n += Active(slot.Get());
        return n;
    }
    // Switching takes time, as the old weapon is put away before the next is armed. The extra
    // frame lets the HUD follow the finished switch.
    void ArmNext()
    {
        Weapons->SwitchWeapon();
        RunUntil([&] { return !Weapons->IsSwitching(); });
        Frames(1);
    }

    GameplayDirector* Director = nullptr;
    ComponentWeaponsPlayer* Weapons = nullptr;
    HUDWeaponControl* Button = nullptr;
    HUDCrosshairControl* Crosshair = nullptr;
};

} // namespace

TEST_F(WarehouseWeapons, WithOnlyTheEmptyHandsTheButtonHides)
{
    Open(false);
    ASSERT_NE(Button, nullptr);
    // The empty hands are themselves an entry in the weapon list, so one weapon means there is
    // nothing to switch to.
    ASSERT_EQ(Weapons->Weapons().size(), 1u);
    Button->Refresh();
    EXPECT_FALSE(Active(Button));
    ASSERT_NE(Crosshair, nullptr);
    EXPECT_TRUE(Active(Crosshair->Basic())) << "the plain mark without a firearm";
    EXPECT_FALSE(Active(Crosshair->DispersionRect()));
}

TEST_F(WarehouseWeapons, TheButtonShowsASlotPerWeaponAndTheCurrentFirearmsAmmunition)
{
    Open(true);
    ASSERT_NE(Button, nullptr);
    ASSERT_EQ(Weapons->Weapons().size(), 2u);
    EXPECT_TRUE(Active(Button));
    EXPECT_EQ(ActiveSlots(), 2);
    ASSERT_EQ(Button->Slots().size(), 2u) << "the scene's one slot and a copy";
    // Slots follow the order of the weapon list: the empty hands first and current, the pistol
    // second.
    EXPECT_EQ(Button->Slots()[0]->GetColor(), Button->ActiveSlotColor());
    EXPECT_EQ(Button->Slots()[1]->GetColor(), Button->InactiveSlotColor());
    EXPECT_FALSE(Active(Button->AmmoContainer())) << "the empty hands have no ammunition";

    ArmNext();
    auto* pistol = dynamic_cast<WeaponFirearm*>(Weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(Button->Slots()[1]->GetColor(), Button->ActiveSlotColor());
    EXPECT_TRUE(Active(Button->AmmoContainer()));
    ASSERT_NE(Button->AmmoText(), nullptr);
    // The six rounds come from the copied profile.
    EXPECT_EQ(Button->AmmoText()->String(), "6");

    // A second firearm joins: a third slot is copied; its loads do not touch the pistol's count.
    auto* crossbow = dynamic_cast<WeaponFirearm*>(Weapons->AssignWeapon(
        Game::Settings::SettingsManager::GetSettings<Game::Settings::WeaponSettings>("Weapon.Crossbow")));
    ASSERT_NE(crossbow, nullptr);
    EXPECT_EQ(ActiveSlots(), 3);
    // Loading the crossbow is announced as well, but it is not the weapon in hand, so the text
    // must stay at 6. The pistol's two rounds then make it 8.
    crossbow->LoadAmmo(5);
    EXPECT_EQ(Button->AmmoText()->String(), "6");
    pistol->LoadAmmo(2);
    EXPECT_EQ(Button->AmmoText()->String(), "8");
    // The sender is the weapons component, which is not a firearm and so has no count to show.
    Game::Messages::Send(Game::MessageID::Weapon::AmmoLoaded, Weapons);
    EXPECT_FALSE(Active(Button->AmmoContainer())) << "a sender that is no firearm hides it";

    // Disarming for the crossbow gives the plain mark back until the next firearm is armed.
    ArmNext();
    EXPECT_EQ(Weapons->CurrentWeapon(), crossbow);
    EXPECT_EQ(Button->AmmoText()->String(), std::to_string(crossbow->Ammo()));
    EXPECT_TRUE(Active(Crosshair->DispersionRect()));
}

TEST_F(WarehouseWeapons, TheCrosshairFollowsTheSpreadAndRepaintsOnlyWhenTheTargetChanges)
{
    Open(true);
    ASSERT_NE(Crosshair, nullptr);
    ArmNext();
    EXPECT_TRUE(Active(Crosshair->DispersionRect()));
    EXPECT_FALSE(Active(Crosshair->Basic()));
    EXPECT_FALSE(Active(Crosshair->InvalidTarget()));
    EXPECT_EQ(Crosshair->DispersionRect()->SizeDelta(), Engine::Vector2(0.5f, 0.5f)) << "the spread's maximum";
    // Guards the reads of part 0 further down.
    ASSERT_FALSE(Crosshair->CrosshairParts().empty());

    // A hit zone three metres ahead of the camera.
    Engine::Transform& camera = Director->GetPlayer()->PlayerCamera()->GetSceneObject()->GetTransform();
    Engine::SceneObject* box = Director->GetSceneObject()->GetScene()->CreateObject("Target");
    // Placed along the camera's own direction, so that the aim falls on it without turning the
    // player.
    box->GetTransform().SetPosition(camera.Position() + camera.Forward() * 3);
    box->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    HitZone* zone = box->AddComponent<HitZone>();
    zone->Initialize(Director->GetPlayer(), {}, {});
    // The target is not found at once; fifteen frames give the aiming time to pick up the new
    // collider.
    Frames(15);
    ASSERT_EQ(Weapons->CurrentTarget(), zone);
    const Engine::Color red = Crosshair->ColorRed();
    EXPECT_EQ(Crosshair->CrosshairParts()[0]->GetColor(), red);
    // The count is taken after the change to red, so the 60 frames that follow must leave it as it
    // is.
    const int paints = Crosshair->Paints();
    Frames(60);
    EXPECT_EQ(Crosshair->Paints(), paints) << "the same target is not repainted";
    // Far below the floor the box is out of the line of aim, so the target is lost. That change
    // costs exactly one repaint, back to white.
    box->GetTransform().SetPosition({0, -50, 0});
    Frames(15);
    EXPECT_EQ(Crosshair->CrosshairParts()[0]->GetColor(), Crosshair->ColorWhite());
    EXPECT_EQ(Crosshair->Paints(), paints + 1);

    // Only the message is sent and the weapon stays in hand, which shows that the crosshair goes
    // by the message.
    Game::Messages::Send(Game::MessageID::Weapon::Disarming, Weapons->CurrentWeapon());
    EXPECT_TRUE(Active(Crosshair->Basic()));
    EXPECT_FALSE(Active(Crosshair->DispersionRect()));
}

TEST_F(WarehouseWeapons, AnAmmunitionPickupRefillsAnEmptyPistolAndTheButtonShowsIt)
{
    Open(true);
    ArmNext();
    auto* pistol = dynamic_cast<WeaponFirearm*>(Weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    // Setting the count is enough to update the text, with no frame run in between.
    pistol->SetAmmo(0);
    EXPECT_EQ(Button->AmmoText()->String(), "0");
    Game::Gameplay::Ammo* ammo = Find<Game::Gameplay::Ammo>();
    ASSERT_NE(ammo, nullptr) << "the mission spawns pistol rounds at one of its points";
    // Interacting directly saves walking the player to the spawn point. The pistol goes from 0 to
    // 6 rounds, and the button must show it at once.
    EXPECT_TRUE(ammo->Interact(Director->GetPlayer()));
    EXPECT_EQ(pistol->Ammo(), 6);
    EXPECT_EQ(Button->AmmoText()->String(), "6");
}
