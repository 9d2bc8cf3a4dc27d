// The floor map in a mission with two floors: which floor's picture is shown for the player's height,
// what listeners hear and when, the generated height markers of a single floor, the unknown floor, and
// the player's marker placed and turned on the shown picture.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/HUD/IMapListener.h"
#include "game/GUI/HUD/Map2DConfig.h"
#include "game/Gameplay/Managers/MissionMapManager.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "tests/game/Hints/HintsTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

/// The HUD's map control as the manager sees it: it writes down what it is told.
class MapListener : public Engine::Component, public Game::GUI::IMapListener
{
public:
    // Registering hands over the pictures by floor number, the unknown floor included. The map is
    // copied, but the configs it points to are not.
    void Initialize(const std::map<int, Game::GUI::Map2DConfig*>& configs) override { Pictures = configs; }
    void SetMap(Game::GUI::Map2DConfig* config, int floor) override { Shown.emplace_back(floor, config); }
    std::map<int, Game::GUI::Map2DConfig*> Pictures;
    // One entry for each SetMap call, in order, so the tests can check both the sequence and that
    // nothing was told twice.
    std::vector<std::pair<int, Game::GUI::Map2DConfig*>> Shown;
};

// A mission built from a level file with two floors and a player map. The constructor does not
// initialise the director, so a test can still edit the floor configs. The usual order is edit,
// InitializeDirector, Listen, Start, then StandAt for each height.
class FloorMap : public TestSupport::FixtureMission
{
protected:
    FloorMap()
    {
        BuildFixture("FloorMapLevel.json");
        Map = DirectorObject->FindChild("PlayerMap")->GetComponent<PlayerMapManager>();
    }
    // Needs InitializeDirector first. The player is fetched only after the run, and his controller
    // is then switched off so that heights set by StandAt hold.
    void Start()
    {
        Director->Start(&Root);
        Run(1.05f, DT);
        Player* player = Director->GetPlayer();
        // The player stands wherever the test puts him: no walking, no falling.
        player->PlayerController()->SetEnabled(false);
    }
    // The tick after the move lets the manager notice the new height; without it the old floor
    // would still be shown.
    void StandAt(Vector3 at)
    {
        Director->GetPlayer()->GetTransform().SetPosition(at);
        Runtime.Tick(DT);
    }
    MapListener* Listen()
    {
        auto* listener = Scene->CreateObject("MapControl")->AddComponent<MapListener>();
        Map->RegisterListener(listener);
        return listener;
    }
    // Gives -1 when no layer is active, which differs from the floors 0 and 1 and from the unknown
    // floor, -100.
    int ShownFloor() const { return Map->ActiveLayer() ? Map->ActiveLayer()->Config.Floor : -1; }
    Engine::SceneObject* Marker(const std::string& path) const
    {
        return DirectorObject->FindChild("Floors/" + path);
    }

    PlayerMapManager* Map = nullptr;
};

// Walks the player through six heights and compares the shown floor, then the whole sequence the
// listener was told.
TEST_F(FloorMap, TwoFloorsShareTheirBoundaryAndAPlayerExactlyAtItIsOnTheUnknownFloor)
{
    InitializeDirector();
    MapListener* listener = Listen();
    ASSERT_EQ(listener->Pictures.size(), 3u) << "both floors and the unknown one";
    EXPECT_NE(listener->Pictures.at(PlayerMapManager::UNKNOWN_FLOOR), nullptr);
    EXPECT_TRUE(Map->IsMapAvailable()) << "floor 0 is shown from initialisation";
    EXPECT_TRUE(listener->Shown.empty()) << "registering tells no floor";
    Start();
    // Drops whatever was told during start-up, so the sequence below comes from the heights alone.
    listener->Shown.clear();
    const struct
    {
        // The limits themselves belong to no floor: 4 m is where the two floors meet, and it gives
        // the unknown one.
        float Height;
        int Floor;
    } heights[] = {{2, 0}, {4, PlayerMapManager::UNKNOWN_FLOOR}, {6, 1}, {7.99f, 1}, {9, -100}, {0.5f, 0}};
    for (const auto& h : heights)
    {
        StandAt({3, h.Height, 3});
        EXPECT_EQ(ShownFloor(), h.Floor) << "at " << h.Height << " m";
    }
    // Six heights give five entries, because 6 m and 7.99 m are on the same floor.
    const std::vector<int> told = {0, -100, 1, -100, 0};
    std::vector<int> floors;
    for (const auto& [floor, picture] : listener->Shown)
    {
        floors.push_back(floor);
        EXPECT_EQ(picture, listener->Pictures.at(floor));
    }
    EXPECT_EQ(floors, told) << "told at each change only";
}

TEST_F(FloorMap, ALevelWithoutFloorsShowsTheUnknownMapOnceTheManagerRuns)
{
    // Has to come before InitializeDirector, which builds the layers from these configs.
    Map->Configs().clear();
    InitializeDirector();
    MapListener* listener = Listen();
    EXPECT_FALSE(Map->IsMapAvailable());
    ASSERT_EQ(listener->Pictures.size(), 1u);
    Start();
    EXPECT_TRUE(Map->IsMapAvailable());
    ASSERT_EQ(listener->Shown.size(), 1u);
    EXPECT_EQ(listener->Shown[0].first, PlayerMapManager::UNKNOWN_FLOOR);
    const PlayerMapManager::MapLayer* unknown = Map->UnknownLayer();
    EXPECT_EQ(unknown->Config.MapSetPath, "MissionMaps/MapSet_Unknown");
    // With no floor to take corners from, the unknown layer falls back to a corner of its own at
    // 500 by 500.
    EXPECT_EQ(unknown->Config.TopRightCorner->GetTransform().LocalPosition(), Vector3(500, 0, 500));
    EXPECT_EQ(DirectorObject->FindChild("PlayerMap/Unknown_Layer/Unknown_MapCenter"),
              unknown->Config.MapCenter.Get());
}

TEST_F(FloorMap, ASingleFloorWithoutHeightMarkersSpansFifteenMetresBelowToAHundredAbove)
{
    // Keeps the ground floor with its corners but takes its height markers away, so the manager
    // has to generate both.
    Map->Configs().resize(1);
    Map->Configs()[0].MinPlayerPos.Set(nullptr);
    Map->Configs()[0].MaxPlayerPos.Set(nullptr);
    // The generated limits are measured from this object's height: 2 - 15 = -13 and 2 + 100 = 102.
    // Both are exclusive, so -13 and 102 give the unknown floor while -12.9 and 101.9 give floor
    // 0.
    DirectorObject->FindChild("PlayerMap")->GetTransform().SetPosition({0, 2, 0});
    InitializeDirector();
    EXPECT_NE(DirectorObject->FindChild("PlayerMap/MaxPlayerPos_Generated"), nullptr);
    EXPECT_NE(DirectorObject->FindChild("PlayerMap/MinPlayerPos_Generated"), nullptr);
    EXPECT_EQ(Map->UnknownLayer()->Config.TopRightCorner->GetTransform().LocalPosition(), Vector3(50, 0, 50))
        << "the unknown floor takes the first floor's corners";
    Start();
    const struct
    {
        float Height;
        int Floor;
    } heights[] = {{-13, -100}, {-12.9f, 0}, {101.9f, 0}, {102, -100}, {50, 0}};
    for (const auto& h : heights)
    {
        StandAt({0, h.Height, 0});
        EXPECT_EQ(ShownFloor(), h.Floor) << "at " << h.Height << " m";
    }
}

TEST_F(FloorMap, TheMarkerIsDrawnAtTheMapsScaleAndTurnedAgainstTheCameraHeading)
{
    InitializeDirector();
    Engine::SceneObject* camera = DirectorObject->FindChild("Camera");
    Director->SetPlayerCameraObject(camera);
    Start();
    // On a floor 50 by 50, x = 25 is half way and lands at 100 of the picture's 200. The depth z =
    // 10 is a fifth of the way and becomes the picture's y, 40.
    StandAt({25, 1, 10});
    Game::GUI::Map2DConfig* shown = Map->ActiveLayer()->MapSetTemplate;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->TopRightCorner->LocalPosition().x, 200) << "the picture's corner marker";
    auto* marker = Scene->CreateObject("Marker")->AddComponent<Engine::UI::RectTransform>();
    camera->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    Map->MapPlayerTo2D(marker, shown);
    EXPECT_NEAR(marker->LocalPosition().x, 100, 1e-3f) << "x 25 of 50 drawn at 100 of 200";
    EXPECT_NEAR(marker->LocalPosition().y, 40, 1e-3f);
    // The marker turns against the heading: 360 - 90 = 270, and further down 360 - 30 = 330.
    EXPECT_NEAR(marker->GetTransform().LocalEulerAngles().z, 270, 1e-2f);

    // A floor without width or depth leaves the marker where it was; it still turns.
    const Vector3 flatCorners[] = {{0, 0, 50}, {50, 0, 0}};
    // The first corner has no width, the second no depth. One flat side is enough to leave both
    // coordinates alone: at (5, 1, 5) the intact side would otherwise have been drawn at 20.
    for (const Vector3& corner : flatCorners)
    {
        Marker("Ground/Corner")->GetTransform().SetPosition(corner);
        camera->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 30, 0));
        StandAt({5, 1, 5});
        Map->MapPlayerTo2D(marker, shown);
        EXPECT_NEAR(marker->LocalPosition().x, 100, 1e-3f) << corner.x;
        EXPECT_NEAR(marker->LocalPosition().y, 40, 1e-3f) << corner.x;
        EXPECT_NEAR(marker->GetTransform().LocalEulerAngles().z, 330, 1e-2f);
    }

    // Nothing is drawn while the game is not running.
    Marker("Ground/Corner")->GetTransform().SetPosition({50, 0, 50});
    // The corner is valid again and the player stands at x = 5, so drawing now would move the
    // marker to 5 / 50 * 200 = 20. Staying at 100 shows that the call did nothing.
    Director->SetIsGameRunning(false);
    Map->MapPlayerTo2D(marker, shown);
    EXPECT_NEAR(marker->LocalPosition().x, 100, 1e-3f);
}

// A late listener is not told the current floor; it has to wait for the next change.
TEST_F(FloorMap, AListenerRegisteredAfterTheRunHearsOnlyTheNextChangeAndOneGoneHearsNothing)
{
    InitializeDirector();
    MapListener* early = Listen();
    Start();
    StandAt({3, 2, 3});
    MapListener* late = Listen();
    EXPECT_TRUE(late->Shown.empty());
    StandAt({3, 3, 3});
    EXPECT_TRUE(late->Shown.empty()) << "still the same floor";
    Map->RegisterListener(late); // a second registration adds nothing
    // The early listener is destroyed without being removed first. The floor change after it must
    // neither reach it nor fail because of it.
    Engine::Destroy(early->GetSceneObject());
    Runtime.Tick(DT);
    StandAt({3, 6, 3});
    // Exactly one entry, although this listener was registered twice.
    ASSERT_EQ(late->Shown.size(), 1u);
    EXPECT_EQ(late->Shown[0].first, 1);
    // One removal is enough after the two registrations.
    Map->RemoveListenr(late);
    StandAt({3, 2, 3});
    EXPECT_EQ(late->Shown.size(), 1u);
    EXPECT_NE(Director->GetGameplayManager<MissionMapManager>(), nullptr);
}

} // namespace
