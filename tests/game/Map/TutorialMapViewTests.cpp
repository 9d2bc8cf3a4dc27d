// The floor map in the real tutorial, booted from the start scene on a fresh data folder: a tap on the
// HUD's map button (through an input script) opens the paused floor-map view with the move hint, which
// goes after three seconds of real time; Centre and Close work and the run goes on. A second boot on
// the same data folder opens the map without the hint.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/PlayerMapControl.h"
#include "game/GUI/Views/PlayerMapView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "game/Scenes/GameScene.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/TutorialBoot.h"

namespace
{

constexpr float DT = 1.0f / 60.0f;
constexpr const char* CANVAS = "Tutorial/Screen/Canvas/";

class TutorialMapView : public TestSupport::TutorialBoot
{
protected:
    TutorialMapView() { DismissBriefing = true; }
    void Frame() override
    {
        Engine::Input::BeginFrame();
        m_Now += DT;
        if (m_Script) m_Script->PlayUntil(m_Now);
        Runtime->Tick(DT);
        DismissOpenBriefing();
    }
    /// Taps the object at the path under the HUD canvas: pressed on the next frame, released (the
    /// click) on the one after.
    void Tap(const std::string& path)
    {
        const std::string text = std::to_string(m_Now + DT / 2) + " tap " + CANVAS + path + "\n";
        m_Script = std::make_unique<Engine::InputScriptPlayer>(Engine::InputScript::Parse(text, "tap"));
        Frames(2);
    }
    Game::GUI::PlayerMapView* View(Game::Gameplay::GameplayDirector* director) const
    {
        Engine::SceneObject* root = director->GetSceneObject()->GetScene()->FindRoot("Tutorial");
        Engine::SceneObject* view = root ? root->FindDescendant("PlayerMapView") : nullptr;
        return view ? view->GetComponent<Game::GUI::PlayerMapView>() : nullptr;
    }
    /// Boots to the running tutorial and opens the map with a tap on the map button.
    Game::GUI::PlayerMapView* OpenMap()
    {
        StartAtStartScene();
        Game::Gameplay::GameplayDirector* director = RunningDirector();
        if (!director) return nullptr;
        Frames(5);
        Game::GUI::PlayerMapView* view = View(director);
        if (!view) return nullptr;
        EXPECT_FALSE(view->IsOpened());
        EXPECT_TRUE(director->GetPlayerMapManager()->IsMapAvailable());
        Tap("InGameScreen/HUDMapButton/Button");
        return view;
    }

    std::unique_ptr<Engine::InputScriptPlayer> m_Script;
    double m_Now = 0;
};

TEST_F(TutorialMapView, TheFirstOpeningShowsTheMoveHintForThreeSecondsAndALaterBootShowsNone)
{
    Game::GUI::PlayerMapView* view = OpenMap();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsOpened()) << "the map button opens the view";
    EXPECT_TRUE(view->IsSetUp()) << "set up on its first opening";
    EXPECT_EQ(Engine::Time::TimeScale(), 0) << "paused while open";
    EXPECT_TRUE(Game::UserSettings::GetIsGameMapTutorialDone());
    Engine::SceneObject* hint = view->GetSceneObject()->FindDescendant("HintMove");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveSelf());
    Game::GUI::PlayerMapControl* control = view->MapControl();
    ASSERT_NE(control, nullptr);
    EXPECT_NE(control->CurrentMap(), nullptr);
    EXPECT_EQ(control->Content()->SizeDelta(), Engine::Vector2(800, 800));
    Frames(179);
    EXPECT_TRUE(hint->ActiveSelf()) << "still there just before three seconds";
    Frames(2);
    EXPECT_FALSE(hint->ActiveSelf());
    Tap("PlayerMapView/ButtonCenter");
    EXPECT_TRUE(view->IsOpened());
    Tap("PlayerMapView/ButtonCancel");
    EXPECT_FALSE(view->IsOpened());
    EXPECT_EQ(Engine::Time::TimeScale(), 1) << "the game goes on";
    Frames(30);

    // The same device boots again: the hint has been seen.
    Services.reset();
    Runtime.reset();
    ResetProcess();
    Game::UserSettings::SetIsLegalAccepted();
    m_Script.reset();
    view = OpenMap();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsOpened());
    EXPECT_FALSE(view->GetSceneObject()->FindDescendant("HintMove")->ActiveSelf());
}

} // namespace
