// The screen-space markers: placement on a 1920 x 1080 screen with a 100 x 100 marker, and the markers'
// lives through the show and hide messages.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "game/AI/Blackboard.h"
#include "game/Agents/Enemy.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDRadar.h"
#include "game/GUI/HUD/HUDRadarItem.h"
#include "game/Gameplay/Gadgets/GadgetScan.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::GUI;
using Engine::Vector3;
using Game::MessageID;
using Game::Messages;

namespace
{

// The smallest item the radar can follow. It reports its own transform for every kind and refuses
// only Promo, which gives the tests a kind that is turned down by the item and not by a missing
// template.
struct Target : Engine::Component, IRadarItem
{
    bool OffScreen = false;
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    Engine::Transform* GetPosition(ERadarItemType) const override { return &GetTransform(); }
    bool CanDisplay(ERadarItemType type) const override { return type != ERadarItemType::Promo; }
    bool ShowOffScreen(ERadarItemType) const override { return OffScreen; }
};

/// A scan gadget whose targets the test sets.
class TestScan : public Game::Gameplay::GadgetScan
{
public:
    // Adds the agent to the target list only. The marker comes from a separate contact message, so
    // a test has to do both.
    void Add(Game::Gameplay::Agent* agent) { MutableTargets().emplace_back(agent); }
};

// A radar under a bare frontend, without a mission or player. A test first adds its templates,
// then calls Start, and after that drives the markers through the message bus alone.
class Radar : public ::testing::Test
{
protected:
    Radar()
    {
        Messages::Initialize();
        // The expected positions are worked out for this screen, whose centre is (960, 540).
        Engine::UI::Display::SetSize(1920, 1080);
    }
    ~Radar() override { Messages::Deinitialize(); }

    /// A marker template of the kind, with a 0.25 s start and end tween when asked.
    HUDRadarItem* Template(ERadarItemType type, bool tweens, int amount = 0)
    {
        Engine::SceneObject* o = ui->CreateChild("Template");
        // The same size as in the placement test, where half a marker is 50 px each way.
        o->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({100, 100});
        // Health markers need their own class, since they run out by themselves.
        HUDRadarItem* marker = type == ERadarItemType::Health ? o->AddComponent<HUDHealthRadarItem>()
                                                              : o->AddComponent<HUDRadarItem>();
        marker->SetType(type);
        if (tweens)
        {
            auto* start = o->CreateChild("Start")->AddComponent<Engine::UI::AlphaTween>();
            auto* end = o->CreateChild("End")->AddComponent<Engine::UI::AlphaTween>();
            start->SetDuration(0.25f);
            end->SetDuration(0.25f);
            marker->AddTweenStart(start);
            marker->AddTweenEnd(end);
        }
        // The template is only there to be copied, so it must not be visible itself.
        o->SetActive(false);
        HUDRadar::PreCacheData record;
        record.Template.Set(marker);
        record.Amount = amount;
        // The radar makes its stock of markers from these records when it is initialised, so
        // templates have to be added before Start. An amount of 0 makes none in advance, and the
        // first show then has to create one.
        radar->CacheData().push_back(record);
        return marker;
    }
    void Start()
    {
        // The frontend comes first because the radar is initialised with it.
        frontend->Initialize(&fake);
        radar->Initialize(frontend);
        radar->Show();
    }
    Target* MakeTarget(Vector3 at = {0, 0, 5})
    {
        Engine::SceneObject* o = scene->CreateObject("Target");
        o->GetTransform().SetPosition(at);
        return o->AddComponent<Target>();
    }
    // The item is the sender and the kind travels as the parameter; the radar needs both to find a
    // marker.
    void Show(Target* t, ERadarItemType type) { Messages::Send(MessageID::HUD::RadarShowItem, t, std::any(type)); }
    void Hide(Target* t, ERadarItemType type) { Messages::Send(MessageID::HUD::RadarHideItem, t, std::any(type)); }
    // A frame of 1/64 s is exact in binary, so 16 frames are exactly the 0.25 s of a template's
    // tween.
    void Step(int frames = 1, float dt = 1.0f / 64) { GUITest::Step(runtime, frames, dt); }

    // The order of these members matters: each initialiser uses the one before it, and all of them
    // run before the constructor's body sets up the message bus.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
    Engine::SceneObject* ui = scene->CreateObject("Screen");
    Frontend* frontend = ui->AddComponent<Frontend>();
    HUDRadar* radar = ui->CreateChild("Radar")->AddComponent<HUDRadar>();
    GUITest::FakeScene fake;
};

} // namespace

TEST_F(Radar, MarkersArePlacedOnTheScreenBorderWithCurvedCorners)
{
    Start();
    ASSERT_FLOAT_EQ(radar->CornerRadius(), 900);
    const Engine::Vector2 half{50, 50}, pivot{0.5f, 0.5f};
    // 900 - 50 = 850, used below both for the arc and for the corner test.
    const float radius = 850; // the corner radius less half the marker
    struct Case
    {
        const char* name;
        bool offScreen;
        Vector3 projected;
        Vector3 expected;
    } cases[] = {
        {"inside: the projected point", true, {900, 500, 10}, {900, 500, 10}},
        {"out through the right side: 150 px inside it", true, {3000, 640, 5}, {1770, 540 + 100 * 810.0f / 2040, 5}},
        {"on the centre row, right", true, {3000, 540, 5}, {1770, 540, 5}},
        {"on the centre row, left", true, {-1000, 540, 5}, {150, 540, 5}},
        {"out through the top: half its height inside", true, {1010, 2000, 5}, {960 + 50 * 490.0f / 1460, 1030, 5}},
        {"straight behind: the bottom edge", true, {960, 540, -5}, {960, 50, 5}},
        {"behind, right of centre: mirrored to the left", true, {1200, 540, -5}, {960 - 240 * 490.0f / 1080, 50, 5}},
        {"no clamping inside the wide area", false, {2000, 540, 5}, {2000, 540, 5}},
        {"no clamping outside it either", false, {2600, 700, 5}, {2600, 700, 5}},
        {"no clamping, behind: moved out of view", false, {960, 540, -5}, {960, -540, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3 p = radar->CalculateScreenPosition(c.offScreen, half, pivot, c.projected);
        EXPECT_NEAR(p.x, c.expected.x, 0.05f);
        EXPECT_NEAR(p.y, c.expected.y, 0.05f);
        EXPECT_NEAR(p.z, c.expected.z, 0.05f);
    }

    // A corner target lands on the arc around its corner's centre.
    const Vector3 corner = radar->CalculateScreenPosition(true, half, pivot, {3000, 2000, 5});
    // The arc's centre is (960 + 110, 540 - 310) = (1070, 230). A circle of 850 px around it just
    // touches the right edge at 1920 and the top edge at 1080.
    const float ax = 960 + (960 - radius), ay = 540 + (540 - radius);
    EXPECT_NEAR(std::hypot(corner.x - ax, corner.y - ay), radius, 0.05f);
    EXPECT_LT(corner.x, 1770);
    EXPECT_LT(corner.y, 1030);

    // The straight side reaches about 172 px from the middle line, then the arc takes over.
    const Vector3 straight = radar->CalculateScreenPosition(true, half, pivot, {3000, 540 + 170 * 2040 / 810.0f, 5});
    // The factor 2040 / 810 undoes the pull towards the centre, so the two points would meet the
    // line x = 1770 at 170 and 200 px above the middle. The arc crosses that line at 230 +
    // sqrt(850² - 700²), about 712, which is 172 px above the middle. The first point therefore
    // stays on the straight side and the second falls on the arc.
    const Vector3 curved = radar->CalculateScreenPosition(true, half, pivot, {3000, 540 + 200 * 2040 / 810.0f, 5});
    EXPECT_NEAR(straight.x, 1770, 0.05f);
    EXPECT_LT(curved.x, 1769);

    // The depth counts in the corner distance: a point near the corner but deep in front is clamped.
    EXPECT_FALSE(radar->IsInCorner(1500, 700, 0, radius));
    // The point lies 430 and 470 px from the arc's centre, about 637 px and so within 850. A depth
    // of 600 raises the distance to about 875, which is outside.
    EXPECT_TRUE(radar->IsInCorner(1500, 700, 600, radius));
}

TEST_F(Radar, AShownMarkerIsRefreshedAndGoesBackToThePoolOnceAfterItsEndTweens)
{
    Template(ERadarItemType::Interaction, true, 2);
    Start();
    ASSERT_EQ(radar->RadarItemsCache().size(), 2u) << "made at initialisation";
    Target* door = MakeTarget();

    Show(door, ERadarItemType::Promo);
    EXPECT_TRUE(radar->ActiveItems().empty()) << "a kind the item refuses";
    Show(door, ERadarItemType::Enemy);
    EXPECT_TRUE(radar->ActiveItems().empty()) << "a kind without a template";

    Show(door, ERadarItemType::Interaction);
    ASSERT_EQ(radar->ActiveItems().size(), 1u);
    HUDRadarItem* marker = radar->ActiveItems()[0].Get();
    EXPECT_TRUE(marker->IsActive());
    // One of the two prepared markers has moved from the pool to the active list.
    EXPECT_EQ(radar->RadarItemsCache().size(), 1u);
    Show(door, ERadarItemType::Interaction);
    EXPECT_EQ(radar->ActiveItems().size(), 1u) << "only refreshed";

    Hide(door, ERadarItemType::Interaction);
    EXPECT_TRUE(marker->IsGoing());
    EXPECT_EQ(radar->ActiveItems().size(), 1u) << "still placed while it goes";
    Show(door, ERadarItemType::Interaction);
    EXPECT_TRUE(marker->IsGoing()) << "a show while it goes only refreshes";
    // 8 / 64 = 0.125 s, half of the end tween, so the second hide arrives while the first is still
    // under way.
    Step(8);
    Hide(door, ERadarItemType::Interaction); // the end tweens start again
    // 0.375 s is longer than the restarted tween of 0.25 s. The marker was told to go twice, and a
    // second entry in the pool would later hand the same marker to two items.
    Step(24);
    EXPECT_TRUE(radar->ActiveItems().empty());
    EXPECT_EQ(radar->RadarItemsCache().size(), 2u) << "pooled once";
    EXPECT_FALSE(marker->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(marker->ItemOwner(), nullptr);

    // A marker whose owner is destroyed goes back at once.
    Show(door, ERadarItemType::Interaction);
    // The door and its component are gone after this, so the test does not touch the pointer
    // again.
    Engine::Destroy(door->GetSceneObject());
    Step(2);
    EXPECT_TRUE(radar->ActiveItems().empty());
}

TEST_F(Radar, AHealthMarkerLivesHalfASecondAfterTheLastShow)
{
    // Without end tweens the marker vanishes as soon as its time is up, which keeps the timing
    // below simple.
    Template(ERadarItemType::Health, false);
    Start();
    Target* guard = MakeTarget();
    const float dt = 0.05f;
    Show(guard, ERadarItemType::Health);
    // Each show comes 4 * 0.05 = 0.2 s after the last, inside the half second. Had the first show
    // alone set the time, the marker would be gone by the third round.
    for (int i = 0; i < 10; ++i) // shows every 0.2 s for 2 s
    {
        Step(4, dt);
        Show(guard, ERadarItemType::Health);
        ASSERT_EQ(radar->ActiveItems().size(), 1u) << i;
    }
    Step(9, dt);
    EXPECT_EQ(radar->ActiveItems().size(), 1u) << "0.45 s after the last show";
    // This brings the time since the last show to 11 * 0.05 = 0.55 s, one frame beyond the limit.
    Step(2, dt);
    EXPECT_TRUE(radar->ActiveItems().empty()) << "gone after 0.5 s";
}

TEST_F(Radar, TheScanEndHidesItsTargetsStaggeredOrAtOnceWhenParalysed)
{
    Template(ERadarItemType::Enemy, true);
    Start();
    Engine::SceneObject* gadgetObject = scene->CreateObject("Scan");
    TestScan* scan = gadgetObject->AddComponent<TestScan>();
    std::vector<Game::Gameplay::Agent*> agents;
    for (int i = 0; i < 3; ++i)
    {
        auto* agent = scene->CreateObject("Guard")->AddComponent<Game::Gameplay::Enemy>();
        agents.push_back(agent);
        scan->Add(agent);
        // The contact brings up the enemy marker, while the list filled above tells the radar
        // which agents belong to the scan when it ends.
        Messages::Send(MessageID::Scan::Contact, scan, agent);
    }
    ASSERT_EQ(radar->ActiveItems().size(), 3u);
    // The sender is null here, so the message must be ignored although its parameter is valid.
    Messages::Send(MessageID::Scan::Disabled, nullptr, std::any(false));
    EXPECT_EQ(radar->ActiveItems().size(), 3u) << "only the scan gadget ends a scan";

    Messages::Send(MessageID::Scan::Disabled, scan, std::any(false));
    int going = 0;
    for (const auto& m : radar->ActiveItems())
        going += m->IsGoing();
    EXPECT_EQ(going, 1) << "the first at once, the others 0.1 to 0.5 s apart";
    Step(70, 1.0f / 64); // over a second: every one has gone
    EXPECT_TRUE(radar->ActiveItems().empty());

    for (Game::Gameplay::Agent* agent : agents)
        Messages::Send(MessageID::Scan::Contact, scan, agent);
    ASSERT_EQ(radar->ActiveItems().size(), 3u);
    // The parameter true forces the end. The list is checked without a step in between, so neither
    // the stagger nor the 0.25 s tween may delay it. The scan still has its three targets from
    // before.
    Messages::Send(MessageID::Scan::Disabled, scan, std::any(true));
    EXPECT_TRUE(radar->ActiveItems().empty()) << "forced, without end tweens";
}

namespace
{
// The gauge reads a living guard's blackboard, so this test needs the player fixture's world and
// builds its own radar there.
class RadarOverGuards : public TestSupport::PlayerTest
{
};
} // namespace

TEST_F(RadarOverGuards, TheSuspicionGaugeFollowsTheGuardAndGoesAtOnceWhenItDies)
{
    Engine::SceneObject* ui = Scene->CreateObject("Screen");
    auto* frontend = ui->AddComponent<Frontend>();
    auto* radar = ui->CreateChild("Radar")->AddComponent<HUDRadar>();
    Engine::SceneObject* o = ui->CreateChild("Template");
    o->AddComponent<Engine::UI::RectTransform>();
    auto* tpl = o->AddComponent<HUDSuspicionRadarItem>();
    tpl->SetType(ERadarItemType::Suspicion);
    auto* end = o->CreateChild("End")->AddComponent<Engine::UI::AlphaTween>();
    // The tween is long on purpose. If the guard's death played it, the marker would still be
    // there after the single frame that the test waits.
    end->SetDuration(1);
    tpl->AddTweenEnd(end);
    Engine::SceneObject* fill = o->CreateChild("ImageFill");
    fill->AddComponent<Engine::UI::RectTransform>();
    fill->AddComponent<Engine::UI::Image>();
    o->SetActive(false);
    HUDRadar::PreCacheData record;
    record.Template.Set(tpl);
    // As in the Radar fixture, the record has to be in place before the radar is initialised.
    radar->CacheData().push_back(record);
    GUITest::FakeScene fake;
    frontend->Initialize(&fake);
    radar->Initialize(frontend);
    radar->Show();

    TestSupport::StubEnemy* guard = MakeEnemy({0, 0, 5});
    Messages::Send(MessageID::HUD::RadarShowItem, guard, std::any(ERadarItemType::Suspicion));
    ASSERT_EQ(radar->ActiveItems().size(), 1u);
    // The radar keeps its markers by their base class; the cast also proves that the copy has the
    // template's own type.
    auto* gauge = dynamic_cast<HUDSuspicionRadarItem*>(radar->ActiveItems()[0].Get());
    ASSERT_NE(gauge, nullptr);
    guard->Blackboard()->SetSuspicion(0.6f);
    Frames(1);
    // The tolerance leaves room for the little suspicion that fades during the frame.
    EXPECT_NEAR(gauge->ImageFill()->FillAmount(), 0.6f, 0.01f) << "the guard's suspicion, as it decays";
    guard->Blackboard()->SetSuspicion(0); // its controller asks for no further gauge
    guard->Kill();
    ASSERT_FALSE(guard->IsAlive());
    Frames(1);
    EXPECT_FALSE(gauge->IsGoing()) << "forced: no end tween";
    EXPECT_TRUE(radar->ActiveItems().empty());
}

// The marker is halfway out when its radar disappears. There is nothing left to compare
// afterwards, so the test passes if the remaining frames run without a crash.
TEST_F(Radar, AMarkerGoingWhenItsRadarIsDestroyedEndsSafely)
{
    Template(ERadarItemType::Interaction, true);
    Start();
    Target* door = MakeTarget();
    Show(door, ERadarItemType::Interaction);
    Hide(door, ERadarItemType::Interaction);
    ASSERT_EQ(radar->ActiveItems().size(), 1u);
    Engine::Destroy(radar->GetSceneObject());
    // 30 / 64 is about 0.47 s, so the 0.25 s tween would reach its end within these frames.
    Step(30); // the end tween's routine runs on the frontend
    SUCCEED();
}
