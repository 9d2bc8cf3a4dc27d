// The dormant abilities driven directly: the game's "Ability.Scan" and "Ability.Decoy" records and
// templates, the player of the game's template on a floor with a navigation mesh, stub guards.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/GUI/HUD/HUDAbilities.h"
#include "game/Gameplay/Abilities/Abilities.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/GUI/HUDTestSupport.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;
using Game::MessageID;
using Game::Messages;
using TestSupport::StubEnemy;

namespace
{

// Gives each test a player at the origin facing +z, so z reads as metres ahead of him, and an
// ability manager without any abilities. A test adds those it needs with Make.
class Abilities : public TestSupport::WeaponTest
{
protected:
    // The order counts: the manager is a component of the player's object and is initialised with
    // him, so the player has to be spawned first.
    Abilities()
    {
        Scene->CreateObject("NavMesh")->AddComponent<Engine::NavMeshSurface>();
        SpawnPlayer({0, 0, 0}, {0, 0, 1});
        Manager = Player->GetSceneObject()->AddComponent<AbilityManager>();
        Manager->Initialize(Player);
    }
    static const Game::Settings::AbilitySettings* Record(const char* id)
    {
        const auto* s = Game::Settings::SettingsManager::GetSettings<Game::Settings::AbilitySettings>(id);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_NE(s, nullptr) << id;
        return s;
    }
    // Goes from the record through the factory into the manager's list, so a test works on an
    // ability that the manager knows. An unknown ID yields a null record, for which the factory
    // gives null.
    Ability* Make(const char* id)
    {
        Ability* a = Manager->Add(Manager->AbilityFactory(Record(id)));
        EXPECT_NE(a, nullptr) << id;
        return a;
    }
    AbilityManager* Manager = nullptr;
};

} // namespace

TEST_F(Abilities, AnAbilityStartsOnlyUnlockedAndCooledAndRunsForItsDuration)
{
    Ability* scan = Make("Ability.Scan");
    ASSERT_EQ(scan->Type(), Game::Settings::EAbility::Scan);
    EXPECT_EQ(Manager->AbilityFactory(nullptr), nullptr);
    // The first two rows each break one condition: locked, then a cooldown of only 0.01 s left.
    // The last row meets both. It has to stand last, because a start sets the cooldown anew.
    const struct
    {
        bool available;
        float cooldown;
        bool starts;
    } cases[] = {{false, 0, false}, {true, 0.01f, false}, {true, 0, true}};
    TestSupport::OrderLog bus({"ability.activated", "ability.deactivated", "ability.unlocked"});
    for (const auto& c : cases)
    {
        scan->IsAvailable = c.available;
        scan->Cooldown = c.cooldown;
        EXPECT_EQ(scan->Activate(), c.starts) << c.available << " " << c.cooldown;
    }
    // Three attempts leave one line in the log, so a refused start sends nothing.
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"ability.activated"}));
    EXPECT_FLOAT_EQ(scan->Cooldown, 30) << "the record's cooldown";
    EXPECT_TRUE(scan->IsRunning());
    // 49 steps of 0.1 s make 4.9 s, just short of the 5 s. The last step is 0.11 s, giving 5.01 s,
    // so the end does not hang on rounding at exactly 5.
    for (int i = 0; i < 49; ++i)
        scan->Update(0.1f);
    EXPECT_TRUE(scan->IsRunning());
    scan->Update(0.11f);
    EXPECT_FALSE(scan->IsRunning()) << "ends at its 5 s";
    EXPECT_EQ(bus.Count("ability.deactivated"), 1);
    // The cooldown starts with the activation and runs down while the ability is active: 30 - 5.01
    // = 24.99 s are left when it ends.
    EXPECT_NEAR(scan->Cooldown, 30 - 5.01f, 1e-3f);

    // The unlock handler: the item named by the record makes it available.
    scan->IsAvailable = false;
    const auto* item =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>(scan->Settings()->ItemID);
    ASSERT_NE(item, nullptr);
    // The handlers are called directly with the parameter the bus would carry, here a pointer to
    // the constant item record.
    Manager->OnInventoryItemTaken(nullptr, std::any(item));
    EXPECT_TRUE(scan->IsAvailable);
    EXPECT_EQ(bus.Count("ability.unlocked"), 1);
    // The catch handler stops every ability.
    scan->Cooldown = 0;
    // Starts only because the cooldown was set to 0 just before; the 24.99 s left over would have
    // refused it.
    scan->Activate();
    Manager->OnPlayerCatched(nullptr, {});
    EXPECT_FALSE(scan->IsRunning());
}

TEST_F(Abilities, TheScanGrowsFiftyUnitsASecondAndAnnouncesUpToItsRange)
{
    auto* scan = dynamic_cast<AbilityScan*>(Make("Ability.Scan"));
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(scan->Object(), nullptr) << "made from the record's template";
    EXPECT_FALSE(scan->Object()->GetSceneObject()->ActiveSelf());
    // The radius grows by 50 x 0.1 = 5 m a step, to 5, 10 and 15 m. So 4 m is reached in step 1, 9
    // m in step 2 and 14 m in step 3, while 16 m lies outside the range.
    const struct
    {
        float distance;
        int step; // 0: never
    } guards[] = {{4, 1}, {9, 2}, {14, 3}, {16, 0}};
    std::vector<StubEnemy*> enemies;
    for (const auto& g : guards)
        enemies.push_back(MakeEnemy({g.distance, 0, 0}));
    std::vector<std::any> contacts;
    struct Catch : Engine::Object
    {
        std::vector<std::pair<Engine::Object*, std::any>> Seen;
        void On(Engine::Object* s, const std::any& p) { Seen.emplace_back(s, p); }
    } bus;
    Messages::Subscribe(MessageID::Scan::Contact, &bus, &Catch::On);
    scan->IsAvailable = true;
    ASSERT_TRUE(scan->Activate());
    EXPECT_TRUE(scan->Object()->GetSceneObject()->ActiveSelf());
    std::vector<int> foundAt(enemies.size(), 0);
    // Five steps would carry the radius to 25 m, well past the range, so the loop also covers the
    // scan's own stop.
    for (int step = 1; step <= 5; ++step)
    {
        scan->Update(0.1f);
        for (const auto& [sender, p] : bus.Seen)
        {
            EXPECT_EQ(sender, scan);
            // The list of messages is read again from its start at each step. The test for 0 keeps
            // the first step in which a guard appeared.
            for (size_t i = 0; i < enemies.size(); ++i)
                if (Messages::ParamObject<StubEnemy>(p) == enemies[i] && foundAt[i] == 0) foundAt[i] = step;
        }
    }
    // The receiver is a local object, so it leaves the bus before it goes out of scope.
    Messages::Unsubscribe(MessageID::Scan::Contact, &bus, &Catch::On);
    for (size_t i = 0; i < enemies.size(); ++i)
        EXPECT_EQ(foundAt[i], guards[i].step) << guards[i].distance << " m";
    EXPECT_FALSE(scan->IsScanRunning()) << "stopped past 15";
    EXPECT_FALSE(scan->Object()->GetSceneObject()->ActiveSelf());
}

TEST_F(Abilities, TheDecoyGoesTwoMetresAheadOrNearTheNearestObstacleAndCharms)
{
    auto* decoy = dynamic_cast<AbilityDecoy*>(Make("Ability.Decoy"));
    ASSERT_NE(decoy, nullptr);
    Frames(3);
    Vector3 at;
    ASSERT_TRUE(decoy->GetPlacePosition(at));
    EXPECT_NEAR(at.z, 2, 0.3f) << "nothing ahead: 2 m ahead";
    EXPECT_NEAR(at.x, 0, 0.3f);

    // Centred at 1.6 m and 0.4 m deep, so its near face stands at 1.6 - 0.2 = 1.4 m. It is 2 m
    // wide and blocks the way straight ahead.
    MakeBox("Crate", {0, 0.5f, 1.6f}, {2, 1, 0.4f});
    Frames(3);
    ASSERT_TRUE(decoy->GetPlacePosition(at));
    EXPECT_LT(at.z, 1.5f) << "before the crate at 1.4 m";

    // About 4.2 m from the player and nearer than 10 m to the decoy; the other guard, at 30 m, is
    // far outside that range.
    StubEnemy* near = MakeEnemy({3, 0, 3});
    StubEnemy* far = MakeEnemy({0, 0, 30});
    decoy->IsAvailable = true;
    ASSERT_TRUE(decoy->Activate());
    AbilityObject* object = decoy->Object();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->GetSceneObject()->ActiveSelf());
    // Activation uses the same search as GetPlacePosition, so the object has to stand where the
    // last query put it.
    EXPECT_LT((object->Position() - at).Magnitude(), 0.01f);
    Frames(2);
    EXPECT_GE(near->Blackboard()->CharmTime(), 0.9f) << "within the record's range of 10";
    EXPECT_EQ(far->Blackboard()->CharmTime(), 0);
    decoy->Deactiavate();
    EXPECT_FALSE(object->GetSceneObject()->ActiveSelf());
    // The end of the decoy reaches the guard as a fact in his memory, on top of the charm that he
    // already had.
    EXPECT_NE(near->Facts()->GetFact(EFactType::TargetLost), nullptr);
}

TEST_F(Abilities, TheRowSwitchesItselfOffAndShowsAButtonOnlyWhenItsAbilityUnlocks)
{
    // Both abilities have to exist before OnPlayerInitialized, which makes one button for each of
    // them in the manager's order.
    Ability* scan = Make("Ability.Scan");
    Ability* decoy = Make("Ability.Decoy");
    Engine::SceneObject* row = Scene->CreateObject("HUDAbilitiesControl");
    Engine::SceneObject* button = row->CreateChild("Ability");
    button->AddComponent<Engine::UI::CanvasGroup>();
    button->AddComponent<Engine::UI::Button>();
    HUDTest::AddImage(button, "Image");
    HUDTest::AddImage(button, "ImageFill");
    // This hand-built button is the template from which the row makes its buttons, so its images
    // and tweens are in place before Initialize.
    auto* original = button->AddComponent<Game::GUI::HUDAbilityControl>();
    auto tween = [](Engine::SceneObject* parent, const char* name) {
        Engine::SceneObject* o = parent->CreateChild(name);
        o->AddComponent<Engine::UI::AlphaTween>()->SetDuration(0.3f);
        return o->AddComponent<Engine::UI::TweenSequence>();
    };
    original->SetTweens(tween(button, "Ready"), tween(button, "CanNotUse"));
    auto* abilities = row->AddComponent<Game::GUI::HUDAbilitiesControl>();
    abilities->Initialize(nullptr);
    EXPECT_FALSE(row->ActiveSelf()) << "off after initialisation";
    EXPECT_EQ(abilities->Template(), original);

    row->SetActive(true);
    // The cast settles the type held by std::any, which is matched exactly: a pointer to
    // Engine::Object, not to the player's class.
    abilities->OnPlayerInitialized(nullptr, std::any(static_cast<Engine::Object*>(Player)));
    const std::vector<Game::GUI::HUDAbilityControl*> buttons = abilities->Controls();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->Ability(), scan);
    EXPECT_EQ(buttons[1]->Ability(), decoy);
    EXPECT_FALSE(buttons[0]->GetSceneObject()->ActiveSelf());
    // Only the message is sent; the decoy's IsAvailable stays false. The button therefore appears,
    // yet the press below is refused and plays the other tween.
    abilities->OnAbilityUnlocked(nullptr, std::any(static_cast<Engine::Object*>(decoy)));
    EXPECT_FALSE(buttons[0]->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(buttons[1]->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(buttons[1]->TweenCooldownEnd()->IsPlaying()) << "the ready effect";

    buttons[1]->ActivateAbility();
    EXPECT_TRUE(buttons[1]->TweenCanNotUse()->IsPlaying()) << "still locked";
    decoy->IsAvailable = true;
    Frames(2);
    buttons[1]->ActivateAbility();
    EXPECT_TRUE(buttons[1]->IsReadyNotificationArmed());
    // The record's cooldown is 45 s, so 45 x 0.4 = 18 s left fill the image to 18 / 45 = 0.4.
    decoy->Cooldown = 45 * 0.4f;
    // Called directly, so that no frame time is taken off the cooldown before the fill is read.
    buttons[1]->OnUpdate();
    EXPECT_NEAR(buttons[1]->ImageCooldown()->FillAmount(), 0.4f, 1e-4f);
}
