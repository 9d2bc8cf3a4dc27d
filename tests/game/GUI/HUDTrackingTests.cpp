// The enemy indicator and the scanner compass against a spawned player, enemies and pickups placed by
// the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "game/GUI/HUD/HUDCompass.h"
#include "game/GUI/HUD/HUDEnemyIndicator.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Gadgets/PersonalGadgets.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/GUI/HUDTestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::GUI;
using Game::MessageID;
using Game::Messages;

namespace
{

// Spawns the player before a derived fixture builds its control, so the control can be given a
// world that is already running.
class Tracking : public TestSupport::PlayerTest
{
protected:
    Tracking()
    {
        SpawnPlayer();
        Ui = Scene->CreateObject("HUD");
    }
    /// A point at the player's height, `metres` away and `degrees` to the right of where he looks.
    Engine::Vector3 Around(float degrees, float metres) const
    {
        // The offset uses world axes: 0 degrees is +z and 90 degrees is +x. It matches the
        // player's right only while he faces +z, as the tests leave him.
        const float r = degrees * 3.14159265f / 180;
        return Player->GetTransform().Position() + Engine::Vector3{std::sin(r), 0, std::cos(r)} * metres;
    }
    Engine::SceneObject* Ui = nullptr;
};

// Builds the indicator from one arrow used as its template. The template and the director are set
// before Initialize, which fills the pool of arrows.
class Indicator : public Tracking
{
protected:
    Indicator()
    {
        Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDEnemyIndicator");
        Engine::UI::Image* arrow = HUDTest::AddImage(o, "Arrow");
        arrow->SetColor(Engine::Color::White());
        arrow->GetSceneObject()->AddComponent<Engine::UI::TransformTween>();
        auto* item = arrow->GetSceneObject()->AddComponent<HUDEnemyIndicatorItem>();
        // Inactive, so that the template is never seen as an arrow; ArrowOf likewise counts only
        // arrows whose object is active.
        arrow->GetSceneObject()->SetActive(false);
        Control = o->AddComponent<HUDEnemyIndicator>();
        Control->SetTemplate(item);
        Control->SetGameplayDirector(Director);
        Control->Initialize(nullptr);
    }
    /// The arrow of the enemy, when it shows.
    HUDEnemyIndicatorItem* ArrowOf(const Game::Gameplay::Enemy* enemy) const
    {
        HUDEnemyIndicatorItem* arrow = Control->GetActiveIndicator(enemy);
        return arrow && arrow->GetSceneObject()->ActiveSelf() ? arrow : nullptr;
    }
    // Sends a hit the way the game does, with a record borrowed from the cache. The record goes
    // back as soon as Send returns, so a listener may use it only during the message.
    void HitBy(Game::Gameplay::Enemy* enemy)
    {
        Game::Gameplay::DamageData* record = Game::Gameplay::DamageData::GetCachedDamageData();
        record->Attacker.Reset(enemy);
        Messages::Send(MessageID::Player::DamageReceived, Player, record);
        Game::Gameplay::DamageData::ReturnToCache(record);
    }
    HUDEnemyIndicator* Control = nullptr;
};

} // namespace

// The expected value is 1 minus the length of the offset after dividing x and z by 15 and y by 5,
// held at zero from the surface outwards. For {9, 3, 0} that is 1 - sqrt(0.6² + 0.6²) = 0.1514719;
// at 30 m the raw result would be -1 and comes out as 0.
TEST(EnemyIndicatorCloseness, FallsFromOneAtThePlayerToZeroOnTheEllipsoid)
{
    struct Case
    {
        Engine::Vector3 Offset;
        float Closeness;
    } cases[] = {
        {{7.5f, 0, 0}, 0.5f},    {{0, 0, 15}, 0}, {{0, 5, 0}, 0},
        {{9, 3, 0}, 0.1514719f}, {{0, 0, 30}, 0}, {{0, 0, 0}, 1},
    };
    // Away from the origin, so the result has to come from the difference of the two positions.
    const Engine::Vector3 player{2, 1, -3};
    for (const Case& c : cases)
        EXPECT_NEAR(HUDEnemyIndicator::GetEllipticalDistance(player + c.Offset, player, 15, 5), c.Closeness,
                    1e-6f)
            << c.Offset.x << " " << c.Offset.y << " " << c.Offset.z;
}

TEST_F(Indicator, NearEnemiesGetAnArrowPointingAtThemInTheProximityLook)
{
    // The pool is filled by Initialize, before there is an enemy to point at.
    EXPECT_EQ(Control->Cache().size(), 5u);
    TestSupport::StubEnemy* right = MakeEnemy(Around(90, 6));
    // At 20 m this one lies outside the 15 m reach, so without a hit it gets no arrow.
    TestSupport::StubEnemy* far = MakeEnemy(Around(0, 20));
    Frames(1);
    // If an enemy never hit were given a last-hit time of zero, that hit would look less than 1.5
    // s old at this point. The white colour below shows it is not taken for one.
    ASSERT_LT(Engine::Time::TimeSinceLevelLoad(), 1.5f) << "early in the level, before any hit";
    HUDEnemyIndicatorItem* arrow = ArrowOf(right);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(ArrowOf(far), nullptr);
    // Euler angles read back between 0 and 360, so a turn of -90 appears as 270.
    EXPECT_NEAR(arrow->GetTransform().LocalEulerAngles().z, 270, 0.5f) << "-90 degrees: to the right";
    const Engine::Color look = arrow->Color();
    EXPECT_EQ((Engine::Color{look.r, look.g, look.b, 1}), Engine::Color::White())
        << "never hit: no hit colour";
    // The alpha is strictly between the ends because the enemy is inside the ellipsoid but not at
    // the player.
    EXPECT_GT(look.a, 0);
    EXPECT_LT(look.a, 1);
}

TEST_F(Indicator, AHitFromAfarFlashesFadesAndIsPooled)
{
    // At 30 m closeness is zero, so the arrow seen here comes from the hit alone.
    TestSupport::StubEnemy* sniper = MakeEnemy(Around(0, 30));
    HitBy(sniper);
    struct Reading
    {
        float At;
        // Full red at half a second; at 2 s halfway from red to white and half transparent.
        Engine::Color Look;
    } readings[] = {{0.5f, {1, 0, 0, 1}}, {2, {1, 0.5f, 0.5f, 0.5f}}};
    float now = 0;
    for (const Reading& r : readings)
    {
        // The readings are times since the hit, so only the difference is run: 0.5 s, then 1.5 s.
        Seconds(r.At - now);
        now = r.At;
        HUDEnemyIndicatorItem* arrow = ArrowOf(sniper);
        ASSERT_NE(arrow, nullptr) << r.At;
        const Engine::Color c = arrow->Color();
        EXPECT_NEAR(c.r, r.Look.r, 0.02f) << r.At;
        EXPECT_NEAR(c.g, r.Look.g, 0.02f) << r.At;
        EXPECT_NEAR(c.a, r.Look.a, 0.02f) << r.At;
    }
    // This brings the time to 3.05 s after the hit, when the arrow has faded out. The pool is back
    // at five, so the arrow was returned and not destroyed.
    Seconds(1.05f);
    EXPECT_EQ(Control->GetActiveIndicator(sniper), nullptr);
    EXPECT_EQ(Control->Cache().size(), 5u);
}

TEST_F(Indicator, ADeadEnemyLosesItsArrowThatFrameAndOtherAttackersShowNone)
{
    TestSupport::StubEnemy* guard = MakeEnemy(Around(-30, 5));
    Frames(1);
    ASSERT_NE(ArrowOf(guard), nullptr);
    guard->Kill();
    Frames(1);
    EXPECT_EQ(Control->GetActiveIndicator(guard), nullptr);

    // A guard destroyed with its arrow shown: the arrow is pooled that frame and serves the next guard.
    TestSupport::StubEnemy* gone = MakeEnemy(Around(30, 5));
    Frames(1);
    ASSERT_NE(ArrowOf(gone), nullptr);
    // Taken off the spawner's list first, so that no entry for the destroyed guard stays there for
    // the frames that follow.
    Spawns->SpawnedEnemies().erase(
        std::find(Spawns->SpawnedEnemies().begin(), Spawns->SpawnedEnemies().end(), gone));
    Engine::Destroy(gone->GetSceneObject());
    Frames(1); // the object goes at the end of this frame
    // The guard still exists while the previous frame runs, so this is the first frame in which
    // the control can find him gone.
    Frames(1);
    EXPECT_TRUE(Control->ActiveIndicators().empty());
    TestSupport::StubEnemy* next = MakeEnemy(Around(-60, 5));
    Frames(1);
    EXPECT_NE(ArrowOf(next), nullptr);

    Game::Gameplay::DamageData* trap = Game::Gameplay::DamageData::GetCachedDamageData();
    // The record has no attacker set, as with a trap. The one indicator counted below is the arrow
    // of the guard made last.
    Messages::Send(MessageID::Player::DamageReceived, Player, trap);
    Game::Gameplay::DamageData::ReturnToCache(trap);
    EXPECT_EQ(Control->ActiveIndicators().size(), 1u) << "a hit without an enemy attacker adds no arrow";
}

// There is no expectation: the test passes when the hit and the frame after it run through with
// the control already destroyed.
TEST_F(Indicator, TheIndicatorGoneFirstLeavesTheBusAndEnemiesHarmless)
{
    TestSupport::StubEnemy* guard = MakeEnemy(Around(0, 5));
    Frames(1);
    Engine::Destroy(Control->GetSceneObject());
    Frames(1);
    HitBy(guard);
    Frames(1);
}

namespace
{

// Builds a compass 400 wide with one inactive pointer per type as the pattern for its cache, and
// plays the scanner by sending gadget messages. The scanner settings must build the same full ID
// that the compass is told to react to.
class Compass : public Tracking
{
protected:
    Compass()
    {
        Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDCompass");
        // The pointers run to half this width on either side, so the far right is x = 200.
        o->GetComponent<Engine::UI::RectTransform>()->SetSizeDelta({400, 40});
        for (ECompassType type : {ECompassType::Loot, ECompassType::InventoryItem, ECompassType::Enemy})
        {
            Engine::UI::Image* pointer = HUDTest::AddImage(o, "Pointer");
            auto* item = pointer->GetSceneObject()->AddComponent<CompassItem>();
            item->SetType(type);
            pointer->GetSceneObject()->SetActive(false);
        }
        Control = o->AddComponent<HUDCompass>();
        Control->SetGadgetID("Gadget.ScannerTool");
        Control->SetGameplayDirector(Director);
        Control->Initialize(nullptr);
        // The player was spawned by the base constructor, before this compass could listen, so his
        // spawn is announced to it by hand.
        Messages::Send(MessageID::Player::Spawned, Player, Player);
        Scanner.m_ID = "ScannerTool";
        Scanner.BuildFullID();
        // This becomes the compass's MaxDistance when the scanner is activated.
        Scanner.m_Radius = 15;
    }
    // A plain gadget that does nothing by itself: the settings and the owner are what the compass
    // judges it by.
    Game::Gameplay::GadgetBase* Gadget(Game::Gameplay::Agent* owner,
                                       const Game::Settings::GadgetSettings* settings)
    {
        auto* gadget = Scene->CreateObject("Gadget")->AddComponent<Game::Gameplay::GadgetBase>();
        gadget->Setup(settings, owner);
        return gadget;
    }
    Game::Gameplay::Pickup* Loot(Engine::Vector3 at)
    {
        Engine::SceneObject* o = Scene->CreateObject("Loot");
        o->GetTransform().SetPosition(at);
        auto* pickup = o->AddComponent<Game::Gameplay::Pickup>();
        pickup->SetSettings(
            Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>("Item.GoldWatch"));
        // The compass finds loot through the director's list, so an object merely placed in the
        // scene would get no pointer.
        Director->Pickups().push_back(pickup);
        return pickup;
    }
    int Cached(ECompassType type) const
    {
        int n = 0;
        for (const auto& p : Control->CachedItems())
            n += p->Type() == type ? 1 : 0;
        return n;
    }
    CompassItem* PointerOf(const ICompassTarget* target) const
    {
        return Control->GetActiveCompassItem(target);
    }
    // Runs before the base fixture is torn down, so the director's list no longer names the test's
    // pickups when the scene goes.
    ~Compass() override { Director->Pickups().clear(); }

    HUDCompass* Control = nullptr;
    Game::Settings::SimpleGadgetSettings Scanner;
};

} // namespace

TEST_F(Compass, PointersSitByBearingShrinkWithDistanceAndFadeToTheSides)
{
    EXPECT_EQ(Cached(ECompassType::Enemy), 3);
    EXPECT_EQ(Cached(ECompassType::Loot), 6);
    EXPECT_EQ(Cached(ECompassType::InventoryItem), 6);
    struct Case
    {
        float Degrees, Metres;
        bool Pointer;
        // X is degrees / 90 * 200 held at 200, Scale is 1 - metres / 15 but at least 0.33, and
        // Alpha is 1 - |degrees| / 90. At 45 degrees and 7.5 m that gives 100, 0.5 and 0.5. At 100
        // degrees X stops at 200 while Alpha runs on to -0.11. At 15 m the scale would be 0, so
        // the floor applies; 16 m is out of range and 150 degrees is too far behind.
        float X, Scale, Alpha;
    } cases[] = {
        {45, 7.5f, true, 100, 0.5f, 0.5f},
        {-45, 7.5f, true, -100, 0.5f, 0.5f},
        {100, 10, true, 200, 1 - 10.0f / 15, 1 - 100.0f / 90},
        {0, 15, true, 0, 0.33f, 1},
        {0, 16, false, 0, 0, 0},
        {150, 5, false, 0, 0, 0},
    };
    std::vector<Game::Gameplay::Pickup*> pickups;
    for (const Case& c : cases)
        pickups.push_back(Loot(Around(c.Degrees, c.Metres)));
    // Sent once the pickups are in place, so the first scan already sees them.
    Messages::Send(MessageID::Player::GadgetActivated, Gadget(Player, &Scanner));
    ASSERT_TRUE(Control->IsRunning());
    Frames(1);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Degrees);
        CompassItem* pointer = PointerOf(pickups[i]);
        ASSERT_EQ(pointer != nullptr, c.Pointer);
        // The cases without a pointer end here, their absence having just been checked.
        if (!pointer) continue;
        EXPECT_NEAR(pointer->GetTransform().LocalPosition().x, c.X, 0.05f);
        EXPECT_NEAR(pointer->GetTransform().LocalScale().x, c.Scale, 1e-3f);
        EXPECT_NEAR(pointer->Image()->GetColor().a, c.Alpha, 1e-3f);
    }
}

TEST_F(Compass, ATargetTurnedBehindOrTakenLosesItsPointerAtTheNextScan)
{
    Game::Gameplay::Pickup* behind = Loot(Around(45, 5));
    Game::Gameplay::Pickup* taken = Loot(Around(-20, 5));
    TestSupport::StubEnemy* guard = MakeEnemy(Around(10, 6));
    Messages::Send(MessageID::Player::GadgetActivated, Gadget(Player, &Scanner));
    Frames(1);
    ASSERT_NE(PointerOf(behind), nullptr);
    ASSERT_NE(PointerOf(taken), nullptr);
    ASSERT_NE(PointerOf(guard), nullptr) << "a pointer on the guard";
    EXPECT_EQ(PointerOf(guard)->Type(), ECompassType::Enemy);
    // Three ways to lose a pointer: out of the forward arc though still in range, inactive as a
    // taken pickup is, and dead.
    behind->GetTransform().SetPosition(Around(150, 5));
    taken->GetSceneObject()->SetActive(false);
    guard->Kill();
    // Pointers are dropped by a scan and not at the moment of change, so the wait has to be long
    // enough to contain one.
    Seconds(0.5f);
    EXPECT_EQ(PointerOf(behind), nullptr);
    EXPECT_EQ(PointerOf(taken), nullptr);
    EXPECT_EQ(PointerOf(guard), nullptr);
}

TEST_F(Compass, OnlyThePlayersScannerRunsTheCompass)
{
    TestSupport::StubEnemy* guard = MakeEnemy(Around(0, 5));
    Game::Settings::SimpleGadgetSettings other;
    other.m_ID = "Decoy";
    other.BuildFullID();
    Control->Show();
    Seconds(0.25f);
    EXPECT_FALSE(Control->GetSceneObject()->ActiveSelf()) << "shown without a scanner: hidden";
    // Each of these two misses one condition: the guard's gadget has the right ID but the wrong
    // owner, the player's has the right owner but the ID of a decoy.
    Messages::Send(MessageID::Player::GadgetActivated, Gadget(guard, &Scanner));
    Messages::Send(MessageID::Player::GadgetActivated, Gadget(Player, &other));
    EXPECT_FALSE(Control->IsRunning());
    Game::Gameplay::GadgetBase* scanner = Gadget(Player, &Scanner);
    Messages::Send(MessageID::Player::GadgetActivated, scanner);
    EXPECT_TRUE(Control->IsRunning());
    EXPECT_FLOAT_EQ(Control->MaxDistance(), 15);
    // Time for the opening to finish: the compass reaches full scale within a quarter of a second.
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Control->GetTransform().LocalScale().x, 1);
    Messages::Send(MessageID::Player::GadgetDeactivated, scanner);
    Seconds(0.25f);
    EXPECT_FALSE(Control->GetSceneObject()->ActiveSelf());
    EXPECT_NE(PointerOf(guard), nullptr) << "a hidden compass keeps its pointers";
}

TEST_F(Compass, TheGameScannerToolRunsTheCompassForItsTimeWithItsRadius)
{
    TestSupport::StubEnemy* guard = MakeEnemy(Around(0, 5));
    // Uses the game's own gadget and settings instead of the fixture's Scanner, so the ID, the
    // radius and the message come from the game.
    Game::Gameplay::GadgetBase* tool = Player->Gadgets()->GetOrCreateGadget("Gadget.ScannerTool");
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(dynamic_cast<Game::Gameplay::GadgetScannerTool*>(tool), nullptr);
    EXPECT_EQ(tool->Spawn(Player->Position(), Engine::Quaternion::Identity()),
              Game::Gameplay::EItemActivationResult::Activated);
    EXPECT_TRUE(Control->IsRunning()) << "\"player.gadget.activated\" from the gadget";
    EXPECT_FLOAT_EQ(Control->MaxDistance(), 15);
    Seconds(0.5f);
    EXPECT_NE(PointerOf(guard), nullptr);
    // Passes the whole duration in one call, which ends the gadget's time without running that
    // many frames.
    tool->UpdateGadget(tool->Settings()->Duration());
    EXPECT_FALSE(Control->IsRunning()) << "its time is up";
}
