/*
 * Drives the HUD's radar, in-game screen and fading text through a real frontend, with the scene
 * behind it faked. The fixture builds the objects but leaves the frontend uninitialised, so each
 * test can first add the template, input controller or colours it needs. Frontend::Initialize then
 * brings the controls up, and from there the tests act on them by messages or by stepping the
 * runtime. The message bus and the control type are shared static state, so both are set up before
 * a test and put back after it.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDRadar.h"
#include "game/GUI/HUD/HUDRadarItem.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/GUI/Views/FadingTextView.h"
#include "game/Input/InputController.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/GUI/GUITestSupport.h"

using namespace Game::GUI;
using Game::MessageID;
using Game::Messages;

namespace
{
// Agrees to be shown as Interaction only, so a request for another type must be turned down by the
// radar itself.
struct Door : Engine::Component, IRadarItem
{
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    Engine::Transform* GetPosition(ERadarItemType) const override { return &GetTransform(); }
    bool CanDisplay(ERadarItemType type) const override { return type == ERadarItemType::Interaction; }
    bool ShowOffScreen(ERadarItemType) const override { return false; }
};

class HUDServicesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bus has to be up before a control is initialised, because the controls subscribe to
        // it then.
        Messages::Initialize();
        Game::InputModule::InputController::SetControlType(Game::InputModule::EControlType::KeyboardMouse);
        ui = scene->CreateObject("Screen");
        radar = ui->CreateChild("HUDRadar")->AddComponent<HUDRadar>();
        screen = ui->AddComponent<InGameScreen>();
        textView = ui->CreateChild("Toast")->AddComponent<FadingTextView>();
        label = textView->GetSceneObject()->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        frontend = ui->AddComponent<Frontend>();
    }
    void TearDown() override
    {
        Messages::Deinitialize();
        // An input controller initialised by a test can leave the type on touch, and that static
        // value would carry over into the next test.
        Game::InputModule::InputController::SetControlType(Game::InputModule::EControlType::KeyboardMouse);
    }

    Engine::Runtime runtime;
    // Initialised from runtime, so it has to stay declared after it: members are built in
    // declaration order.
    Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
    GUITest::FakeScene fakeScene;
    Engine::SceneObject* ui = nullptr;
    HUDRadar* radar = nullptr;
    InGameScreen* screen = nullptr;
    FadingTextView* textView = nullptr;
    Engine::UI::Text* label = nullptr;
    Frontend* frontend = nullptr;
};
} // namespace

TEST_F(HUDServicesFixture, TheRadarShowsWhatTheItemAllowsAndRefreshesWhatIsShown)
{
    Engine::SceneObject* templateObject = ui->CreateChild("MarkerTemplate");
    // The template is only a pattern for markers and must not show as one itself.
    templateObject->SetActive(false);
    auto* markerTemplate = templateObject->AddComponent<HUDRadarItem>();
    markerTemplate->SetType(ERadarItemType::Interaction);
    HUDRadar::PreCacheData record;
    record.Template.Set(markerTemplate);
    // The record goes in before the frontend initialises the radar, so that the radar has a
    // template for Interaction when the first request comes.
    radar->CacheData().push_back(record);
    frontend->Initialize(&fakeScene);
    Door* door = scene->CreateObject("Door")->AddComponent<Door>();

    // Two refusals: the door's CanDisplay rejects Enemy, and a request without a sender has no
    // item to mark.
    Messages::Send(MessageID::HUD::RadarShowItem, door, std::any(ERadarItemType::Enemy));
    EXPECT_TRUE(radar->ActiveItems().empty());
    Messages::Send(MessageID::HUD::RadarShowItem, nullptr, std::any(ERadarItemType::Interaction));
    EXPECT_TRUE(radar->ActiveItems().empty());

    Messages::Send(MessageID::HUD::RadarShowItem, door, std::any(ERadarItemType::Interaction));
    // The second request for the same door and type must refresh the marker on show, so the count
    // stays at 1.
    Messages::Send(MessageID::HUD::RadarShowItem, door, std::any(ERadarItemType::Interaction));
    ASSERT_EQ(radar->ActiveItems().size(), 1u);
    EXPECT_EQ(radar->GetRadarItem(ERadarItemType::Interaction, door)->ItemOwner(), door);

    Messages::Send(MessageID::HUD::RadarHideItem, door, std::any(ERadarItemType::Interaction));
    EXPECT_TRUE(radar->ActiveItems().empty());
    // The hidden marker is kept in the cache for the next request rather than destroyed.
    EXPECT_EQ(radar->RadarItemsCache().size(), 1u);

    radar->Deinitialize();
    // After Deinitialize the radar no longer listens, so a request it accepted before now adds
    // nothing.
    Messages::Send(MessageID::HUD::RadarShowItem, door, std::any(ERadarItemType::Interaction));
    EXPECT_TRUE(radar->ActiveItems().empty());
}

TEST_F(HUDServicesFixture, TheInGameScreenTakesTouchSettingsAnnouncedBeforeItListened)
{
    auto* input = scene->CreateObject("Input")->AddComponent<Game::InputModule::InputController>();
    Game::InputModule::InputSettings settings;
    settings.IsLeftHanded = true;
    settings.JoystickBehaviour = Game::InputModule::EBehaviour::Static;
    input->Initialize(settings); // priority 2: before the frontend
    // The announcement went out while the screen was not yet listening, so the screen can only
    // learn the settings from the controller that the scene hands out.
    fakeScene.Controller = input;

    frontend->Initialize(&fakeScene);
    EXPECT_EQ(frontend->ScreenController(), screen);
    EXPECT_TRUE(screen->IsInitialized());
    EXPECT_TRUE(screen->IsTouchInput());
    EXPECT_TRUE(screen->TouchSettings().IsLeftHanded);
    EXPECT_EQ(screen->TouchSettings().JoystickBehaviour, Game::InputModule::EBehaviour::Static);
}

TEST_F(HUDServicesFixture, TheInGameScreenFollowsALaterAnnouncement)
{
    frontend->Initialize(&fakeScene);
    // The fake scene has no controller here, so touch stays off until the announcement sent by the
    // controller's Initialize.
    EXPECT_FALSE(screen->IsTouchInput());
    auto* input = scene->CreateObject("Input")->AddComponent<Game::InputModule::InputController>();
    input->Initialize(Game::InputModule::InputSettings());
    EXPECT_TRUE(screen->IsTouchInput());
    screen->Deinitialize();
}

TEST_F(HUDServicesFixture, TheFadingTextClosesByFadingOutAfterItsLevelTime)
{
    auto* background = textView->GetSceneObject()->AddComponent<Engine::UI::Image>();
    textView->SetBackground(background);
    textView->SetColors({0, 0, 0, 0}, {0, 0, 0, 1});
    textView->SetFadeOutDuration(0.25f);
    label->SetString("Vault open");
    frontend->Initialize(&fakeScene);
    frontend->Show<FadingTextView>();
    EXPECT_EQ(label->String(), "Vault open");

    // A sixteenth of a second is exact in binary, so the summed frame times carry no rounding
    // error: 5 s is 80 frames.
    const float dt = 0.0625f;
    GUITest::Step(runtime, 8, dt);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1); // the text fades in with the background

    // 5 seconds of level time after opening the fade-out starts; it takes 0.25 s and a frame.
    GUITest::Step(runtime, 80 - 8 - 1, dt);
    EXPECT_FALSE(textView->IsFadeOutClosing());
    GUITest::Step(runtime, 1, dt);
    EXPECT_TRUE(textView->IsFadeOutClosing());
    // The 0.25 s fade takes 4 frames at this step, and the fifth closes the view.
    GUITest::Step(runtime, 5, dt);
    EXPECT_FALSE(textView->IsOpened());
    EXPECT_FLOAT_EQ(label->GetColor().a, 0);
    EXPECT_TRUE(frontend->OpenedViews().empty());
}
