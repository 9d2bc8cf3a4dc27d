// The HUD's floor map over the two-floor fixture mission: copies of every floor's picture sized for the
// minimap or the large map, the corner marker kept in place on the resized picture, the floor change
// swapping copies and carrying the player marker, the minimap following the player, the large map's
// pulse circle on real time, and a destroyed control that the manager no longer tells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteInfo.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/HUD/Map2DConfig.h"
#include "game/GUI/HUD/PlayerMapControl.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "tests/game/Hints/HintsTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector2;
using Engine::Vector3;
using Game::GUI::Map2DConfig;
using Game::GUI::PlayerMapControl;

namespace
{

// Every test gets a freshly built mission and its map manager. Initializing the director, making
// controls and starting the run are left to the test, because that order decides what a control
// has been told before it is looked at.
class MapControl : public TestSupport::FixtureMission
{
protected:
    MapControl()
    {
        // The manager is found under DirectorObject, so the level has to be built before the
        // lookup.
        BuildFixture("FloorMapLevel.json");
        Map = DirectorObject->FindChild("PlayerMap")->GetComponent<PlayerMapManager>();
    }
    /// The scene layout of a map control: a scroll area with "Content", the marker and its circle.
    PlayerMapControl* MakeControl(bool follow, bool minimap)
    {
        // At 300 x 300 the scroll area is smaller than both picture sizes the tests expect (400
        // and 800), so there is something to scroll in either mode.
        Engine::SceneObject* root = Scene->CreateObject("MapControl");
        root->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({300, 300});
        auto* scroll = root->AddComponent<Engine::UI::ScrollRect>();
        Engine::SceneObject* content = root->CreateChild("Content");
        // "Content" is only the first scrolled rect; once a map is shown, the scroll area is
        // expected to hold the floor picture's own rect instead.
        scroll->SetContent(content->AddComponent<Engine::UI::RectTransform>());
        Engine::SceneObject* marker = content->CreateChild("ImagePlayer");
        marker->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({20, 20});
        marker->AddComponent<Engine::UI::Image>();
        // The circle hangs under the marker, so it moves along when the marker is carried to
        // another picture.
        marker->CreateChild("ImageCircle")->AddComponent<Engine::UI::RectTransform>();
        // Nothing here hands the marker or the circle to the control, which gets them from the
        // hierarchy itself; the children therefore have to exist before Initialize.
        auto* control = root->AddComponent<PlayerMapControl>();
        control->Initialize(Map, follow, minimap);
        return control;
    }
    // Runs a little over a second of game time so that the player exists, then switches its
    // controller off so that positions set by a test are not overwritten by movement.
    // InitializeDirector has to come first.
    void Start()
    {
        Director->Start(&Root);
        Run(1.05f, DT);
        Director->GetPlayer()->PlayerController()->SetEnabled(false);
    }
    static Vector2 SizeOf(const Engine::Component* c)
    {
        return c->GetSceneObject()->GetComponent<Engine::UI::RectTransform>()->SizeDelta();
    }
    static Engine::UI::RectTransform* MarkerRect(const PlayerMapControl* control)
    {
        return control->ImagePlayer()->GetSceneObject()->GetComponent<Engine::UI::RectTransform>();
    }

    PlayerMapManager* Map = nullptr;
};

// Both modes are checked with one procedure, each on its own control under the same manager, so
// the second control also shows that it received copies of its own.
TEST_F(MapControl, PicturesAndContentTakeTheModesSizeAndTheCornerKeepsItsPlaceOnTheResizedPicture)
{
    InitializeDirector();
    // The corner is scaled by new size over old size: 400 / 1000 = 0.4 turns (500, 400) into (200,
    // 160), and 800 / 1000 = 0.8 turns it into (400, 320).
    const struct
    {
        bool Minimap;
        float Size;
        Vector2 Corner;
    } cases[] = {{true, 400, {200, 160}}, {false, 800, {400, 320}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Minimap ? "minimap" : "large map");
        PlayerMapControl* control = MakeControl(c.Minimap, c.Minimap);
        ASSERT_EQ(control->MapCount(), 3u) << "both floors and the unknown one";
        Map2DConfig* ground = control->MapCopy(0);
        ASSERT_NE(ground, nullptr);
        EXPECT_NE(ground, Map->MapConfigs().at(0)) << "a copy, not the manager's template";
        EXPECT_EQ(control->CurrentMap(), ground) << "floor 0 was set before the control registered";
        EXPECT_FALSE(control->MapCopy(1)->GetSceneObject()->ActiveSelf()) << "other copies wait inactive";
        EXPECT_EQ(ground->GetSceneObject()->Parent(), control->Content()->GetSceneObject());
        // A 1000 x 1000 picture with its corner at (500, 400).
        ground->GetSceneObject()->GetComponent<Engine::UI::RectTransform>()->SetSizeDelta({1000, 1000});
        ground->TopRightCorner->SetAnchoredPosition({500, 400});
        // Floor 0 is already current, yet showing it again has to apply the size, since the
        // picture was just enlarged by hand. The null template does not matter: the floor number
        // picks the copy.
        control->SetMap(nullptr, 0);
        EXPECT_EQ(control->CurrentMap(), ground);
        EXPECT_TRUE(ground->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(SizeOf(ground), Vector2(c.Size, c.Size));
        EXPECT_EQ(control->Content()->SizeDelta(), Vector2(c.Size, c.Size));
        EXPECT_EQ(ground->TopRightCorner->AnchoredPosition(), c.Corner);
        EXPECT_EQ(control->ScrollRect()->Content(),
                  ground->GetSceneObject()->GetComponent<Engine::UI::RectTransform>());
        // The picture now has its target size, so the factor is 1. Scaling by 0.4 once more would
        // push the minimap's corner to (80, 64).
        control->SetMap(nullptr, 0);
        EXPECT_EQ(ground->TopRightCorner->AnchoredPosition(), c.Corner) << "a second showing leaves it";
        EXPECT_EQ(control->Circle()->GetSceneObject()->ActiveSelf(), !c.Minimap)
            << "circle only in the large map";
        // In both modes the circle stays at scale zero until Center starts it.
        EXPECT_EQ(control->Circle()->GetTransform().LocalScale(), Vector3::Zero());
    }
}

TEST_F(MapControl, AFloorChangeSwapsTheCopyAndCarriesTheMarkerAnUnknownFloorOrAnEmptyPictureChangesNothing)
{
    InitializeDirector();
    PlayerMapControl* control = MakeControl(true, true);
    control->SetMap(nullptr, 0);
    Map2DConfig* ground = control->CurrentMap();
    // The template of floor 0 is passed with floor number 1 on purpose, to show that the number
    // wins.
    control->SetMap(Map->MapConfigs().at(0), 1);
    Map2DConfig* upper = control->CurrentMap();
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper, control->MapCopy(1)) << "the copy, whatever template is given";
    EXPECT_FALSE(ground->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(upper->GetSceneObject()->ActiveSelf());
    // Left under the ground copy, the marker would vanish together with that inactive object.
    EXPECT_EQ(control->ImagePlayer()->GetSceneObject()->Parent(), upper->GetSceneObject());
    EXPECT_EQ(SizeOf(upper), Vector2(400, 400));

    control->SetMap(nullptr, 7);
    EXPECT_EQ(control->CurrentMap(), upper) << "a floor without a copy keeps the picture";

    // A picture of no width: its corner stays where it is rather than dividing by zero.
    upper->GetSceneObject()->GetComponent<Engine::UI::RectTransform>()->SetSizeDelta({0, 400});
    upper->TopRightCorner->SetAnchoredPosition({50, 60});
    // Only the corner's scaling is skipped for a zero width; the picture still grows from 0 x 400
    // to 400 x 400.
    control->SetMap(nullptr, 1);
    EXPECT_EQ(upper->TopRightCorner->AnchoredPosition(), Vector2(50, 60));
    EXPECT_EQ(SizeOf(upper), Vector2(400, 400));
}

TEST_F(MapControl, TheMinimapKeepsTheMarkerAtTheScrollAreasOriginWhileThePlayerWalks)
{
    InitializeDirector();
    PlayerMapControl* control = MakeControl(true, true);
    Start();
    ASSERT_NE(control->CurrentMap(), nullptr);
    const Engine::Transform& area = control->GetTransform();
    // The spots differ in sign on x and on z, so the picture has to scroll both ways along each
    // axis.
    for (Vector3 at : {Vector3(3, 2, 3), Vector3(-6, 2, 4), Vector3(8, 2, -7)})
    {
        Director->GetPlayer()->GetTransform().SetPosition(at);
        Runtime.Tick(DT);
        // Taken into the control's own space, the marker must sit at zero, which holds only if the
        // picture was shifted by exactly the marker's offset.
        const Vector3 marker = area.InverseTransformPoint(MarkerRect(control)->Position());
        EXPECT_NEAR(marker.x, 0, 1e-3f) << at.x;
        EXPECT_NEAR(marker.y, 0, 1e-3f) << at.z;
    }
    // A marker stuck at the picture's origin would pass the loop without any scrolling, so its
    // local position must differ from zero.
    const Vector3 local = MarkerRect(control)->LocalPosition();
    EXPECT_NE(local, Vector3::Zero()) << "the marker moved on the picture, the picture under it";
}

TEST_F(MapControl, TheLargeMapsCircleRunsFromTenToNothingInThirtyOneFramesOfRealTimeWhilePaused)
{
    InitializeDirector();
    PlayerMapControl* control = MakeControl(false, false);
    Start();
    // With scaled time standing still, the circle can only shrink by real frame time.
    Engine::Time::SetTimeScale(0);
    control->Center();
    EXPECT_EQ(control->Circle()->GetTransform().LocalScale().x, PlayerMapControl::CIRCLE_START_SCALE);
    int frames = 0;
    // The limit of 100 ends the loop if the circle never shrinks; 31 frames of 1/60 s are about
    // 0.52 s.
    while (control->Circle()->GetTransform().LocalScale().x > 0 && frames < 100)
    {
        Runtime.Tick(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 31);
    Runtime.Tick(1.0f / 60.0f);
    EXPECT_EQ(control->Circle()->GetTransform().LocalScale().x, 0) << "never below 0";
}

TEST_F(MapControl, ADestroyedControlIsNoLongerToldTheFloor)
{
    InitializeDirector();
    PlayerMapControl* kept = MakeControl(true, true);
    PlayerMapControl* gone = MakeControl(true, true);
    Engine::Destroy(gone->GetSceneObject());
    // The tick lets the deferred destruction finish before the next floor is announced.
    Runtime.Tick(DT);
    Start();
    // Height 6 lies on the upper floor, so the manager has a change to tell. The surviving control
    // must still receive it.
    Director->GetPlayer()->GetTransform().SetPosition({3, 6, 3});
    Runtime.Tick(DT);
    EXPECT_EQ(kept->CurrentMap(), kept->MapCopy(1));
}

} // namespace

namespace
{

TEST(MapPictureAspect, TheHeightFollowsTheSpritesAspectRatioAndAnUnknownSpriteChangesNothing)
{
    // The sprite registry is shared by the whole process, so it is emptied before and after the
    // test.
    Engine::UI::SpriteInfo::Clear();
    Engine::UI::SpriteInfo::Register("Test/Wide", {1000, 250});
    Engine::UI::SpriteInfo::Register("Test/Flat", {10, 0});
    // The width stays and the height follows the sprite: 400 * 250 / 1000 = 100. A sprite of
    // height 0 or an unregistered one returns false and leaves 400 x 300 alone.
    const struct
    {
        const char* Sprite;
        bool Fixed;
        Vector2 Size;
    } cases[] = {
        {"Test/Wide", true, {400, 100}}, {"Test/Flat", false, {400, 300}}, {"Test/None", false, {400, 300}}};
    Engine::Runtime runtime;
    runtime.Scenes().SetActiveScene(runtime.Scenes().CreateScene("Pictures"));
    for (const auto& c : cases)
    {
        Engine::SceneObject* picture = runtime.Scenes().ActiveScene()->CreateObject("Picture");
        auto* rect = picture->AddComponent<Engine::UI::RectTransform>();
        rect->SetSizeDelta({400, 300});
        picture->AddComponent<Engine::UI::Image>()->SetSprite(c.Sprite);
        auto* config = picture->AddComponent<Map2DConfig>();
        EXPECT_EQ(config->FixHeightAspectRatio(), c.Fixed) << c.Sprite;
        EXPECT_EQ(rect->SizeDelta(), c.Size) << c.Sprite;
    }
    Engine::UI::SpriteInfo::Clear();
}

} // namespace
