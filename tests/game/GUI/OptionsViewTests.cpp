// The options dialog in the real scenes: on the city map (its options button, the stored values, the
// music, the quality picker, analytics, the language list, the cloud button) and in missions (the pause,
// the tutorial's skip and the unstuck button); the quality picker alone on a small fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/Views/CloudSaveView.h"
#include "game/GUI/Views/ExitViews.h"
#include "game/GUI/Views/OptionsView.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Settings/EQualityLevel.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/GUI/MenuBoot.h"

using namespace Game::GUI;
using Game::UserSettings;
using Game::Localization::LocalizationManager;

namespace
{

// The map stores its look sensitivity under its own key. Missions write to TouchLookSensitivity
// instead, and the ordinary mission test checks that the two stay apart.
constexpr const char* MAP_SENSITIVITY_KEY = "mapTouchLookSensitivity";

// Boots the map or a mission and reaches the views through the interface's own buttons where it
// can. The recorder belongs to this class, so it is destroyed before the base fixture is taken
// down.
class OptionsOnTheMap : public TestSupport::MenuBoot
{
protected:
    /// Opens the options through the map's options button.
    OptionsView* OpenOptions()
    {
        // Without a booted map the pointer becomes null and the test fails at the check below
        // rather than crashing.
        Engine::SceneObject* button = Map() ? Map()->GetSceneObject()->GetScene()->FindRoot("CityMap")->FindChild(
                                                  "Canvas/MapScreen/HUDPauseControl/Button")
                                            : nullptr;
        EXPECT_NE(button, nullptr);
        // ASSERT can't return from a function with a result, so null goes back to the caller, and
        // callers that use the pointer assert on it.
        if (!button) return nullptr;
        button->GetComponent<Engine::UI::Button>()->Press();
        auto* options = View<OptionsView>();
        EXPECT_TRUE(options && options->IsOpened());
        return options;
    }
    // Reads the state in the hierarchy, so a child whose parent is hidden counts as hidden even if
    // its own flag is on. A child that isn't there counts as hidden too.
    static bool Shown(const Engine::Component* view, const char* child)
    {
        const Engine::SceneObject* o = view->GetSceneObject()->FindChild(child);
        return o && o->ActiveInHierarchy();
    }
    static std::string TextOf(const Engine::Component* view, const char* child)
    {
        const Engine::SceneObject* o = view->GetSceneObject()->FindChild(child);
        const auto* text = o ? o->GetComponentInChildren<Engine::UI::Text>(true) : nullptr;
        // The marker keeps a missing object or text apart from a text that is there but empty.
        return text ? text->String() : std::string("<none>");
    }
    // Needs a booted map, as Map() is used unchecked. Passing true lets the search find the
    // manager on an inactive object as well.
    Game::Gameplay::AudioManager* Audio() const
    {
        Engine::SceneObject* root = Map()->GetSceneObject()->GetScene()->FindRoot("CityMap");
        return root ? root->GetComponentInChildren<Game::Gameplay::AudioManager>(true) : nullptr;
    }

    /// Listens to the options' messages from now on; the boot starts a new bus, so call it after.
    std::vector<TestSupport::BusRecorder::Entry>& Listen()
    {
        // A second call replaces the recorder and with it the vector handed out before, so a test
        // should take the reference once. It is a live list: messages that arrive later appear in
        // it.
        m_Bus = std::make_unique<TestSupport::BusRecorder>(std::vector<std::string_view>{
            Game::MessageID::Options::LookSensitivityChanged, Game::MessageID::Options::MusicVolumeChanged,
            Game::MessageID::Options::QualityChanged});
        return m_Bus->Entries;
    }

    std::unique_ptr<TestSupport::BusRecorder> m_Bus;
};

} // namespace

TEST_F(OptionsOnTheMap, OpeningAndClosingUntouchedOnAFreshDeviceStoresAndSendsNothing)
{
    ASSERT_NE(BootMap(), nullptr);
    // The level and the number of changes are both noted, because setting the same level again
    // would leave the level equal and still be a change.
    const int quality = Engine::QualitySettings::GetQualityLevel();
    const int qualityChanges = Engine::QualitySettings::ChangeCount();
    // The map camera keeps the default it started with; the music was never stored.
    const float sensitivity = Engine::Preferences::GetFloat(MAP_SENSITIVITY_KEY);
    // A precondition: if the key were there already, finding it after closing would say nothing
    // about what the view stored.
    ASSERT_FALSE(Engine::Preferences::HasKey("Music"));
    const bool consent = UserSettings::IsAnalyticsEnabled();
    auto& bus = Listen();

    OptionsView* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->SliderLookSensitivity()->Value(), 15.0f) << "never stored: the settings' default";
    EXPECT_EQ(options->SliderLookSensitivity()->MinValue(), 1.0f);
    EXPECT_EQ(options->SliderMusicVolume()->Value(), 0.5f);
    EXPECT_EQ(options->Quality()->Slider()->Value(), static_cast<float>(quality));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "the map is not paused";
    // The map's set: cloud, language and analytics; neither exit nor unstuck.
    for (const char* child : {"ButtonCloud", "LanguageControl", "AnalyticsControl"})
        EXPECT_TRUE(Shown(options, child)) << child;
    for (const char* child : {"ButtonExit", "ButtonUnstuck"})
        EXPECT_FALSE(Shown(options, child)) << child;
    EXPECT_EQ(TextOf(options, "TextVersionNumber"), Game::VersionInfo::GetVersionInfo());
    EXPECT_EQ(TextOf(options, "LanguageControl/ButtonLanguage"), "English");
    EXPECT_EQ(options->GetSceneObject()->FindChild("AnalyticsControl/Toggle")->GetComponent<Engine::UI::Toggle>()->IsOn(),
              consent)
        << "the stored consent, not the scene's default";

    // A few frames with the dialog open give its per-frame work a chance to store or send
    // something before the close.
    Frames(2);
    Press(options, "ButtonClose");
    EXPECT_FALSE(options->IsOpened());
    EXPECT_TRUE(bus.empty());
    // The key may already hold the value the camera started with, so the test compares values here
    // instead of asking whether the key exists.
    EXPECT_EQ(Engine::Preferences::GetFloat(MAP_SENSITIVITY_KEY), sensitivity);
    EXPECT_FALSE(Engine::Preferences::HasKey("Music"));
    EXPECT_EQ(Engine::QualitySettings::ChangeCount(), qualityChanges);
    EXPECT_EQ(UserSettings::IsAnalyticsEnabled(), consent) << "opening switched nothing";
}

// Changes the music, then the sensitivity, then the quality. The music is heard at once, while
// storing and sending wait for the closing.
TEST_F(OptionsOnTheMap, TheMusicFollowsItsSliderAndAllThreeChangesAreStoredAndSentAtClosing)
{
    ASSERT_NE(BootMap(), nullptr);
    auto& bus = Listen();
    OptionsView* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    Game::Gameplay::AudioManager* audio = Audio();
    ASSERT_TRUE(audio && audio->Music());

    options->SliderMusicVolume()->SetValue(0.2f);
    EXPECT_FLOAT_EQ(audio->Music()->Volume(), 0.2f) << "at once";
    EXPECT_FALSE(Engine::Preferences::HasKey("Music")) << "stored only at closing";
    options->SliderLookSensitivity()->SetValue(30);
    // A quality button works through the slider: Button3 moves it to 3, and that value is what the
    // closing compares and stores.
    Press(options->Quality(), "Buttons/Button3");
    EXPECT_EQ(options->Quality()->Slider()->Value(), 3.0f);
    EXPECT_TRUE(bus.empty());

    // The back button stores just as the close button does. The messages come in the view's own
    // order, sensitivity, music, quality, and not in the order of the changes above, where the
    // music came first.
    Press(options, "ButtonBack");
    ASSERT_EQ(bus.size(), 3u);
    EXPECT_EQ(bus[0].Id, Game::MessageID::Options::LookSensitivityChanged);
    // any_cast wants the exact type and throws on any other, so this also fixes the parameter as a
    // float, not an int or a double.
    EXPECT_EQ(std::any_cast<float>(bus[0].Param), 30.0f);
    EXPECT_EQ(bus[1].Id, Game::MessageID::Options::MusicVolumeChanged);
    EXPECT_FLOAT_EQ(std::any_cast<float>(bus[1].Param), 0.2f);
    EXPECT_EQ(bus[2].Id, Game::MessageID::Options::QualityChanged);
    // The message carries the enum while the preference below holds a plain integer, so this pair
    // also ties Ultra to level 3.
    EXPECT_EQ(std::any_cast<Game::EQualityLevel>(bus[2].Param), Game::EQualityLevel::Ultra);
    for (const auto& entry : bus)
        EXPECT_EQ(entry.Sender, options) << entry.Id;
    EXPECT_EQ(Engine::Preferences::GetFloat(MAP_SENSITIVITY_KEY), 30.0f);
    EXPECT_FLOAT_EQ(Engine::Preferences::GetFloat("Music"), 0.2f);
    EXPECT_EQ(Engine::Preferences::GetInt("QualityLevel"), 3);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(Engine::QualitySettings::LastChangeAppliedExpensive());

    // The next opening starts from the stored values: closing it untouched sends nothing more.
    OpenOptions();
    // The view is one object that opens again and again, so the pointer from the first opening is
    // still good.
    EXPECT_EQ(options->SliderLookSensitivity()->Value(), 30.0f);
    Press(options, "ButtonClose");
    EXPECT_EQ(bus.size(), 3u);
}

TEST_F(OptionsOnTheMap, TheAnalyticsToggleStoresAndSwitchesAtOnce)
{
    ASSERT_NE(BootMap(), nullptr);
    OptionsView* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    auto* toggle = options->GetSceneObject()->FindChild("AnalyticsControl/Toggle")->GetComponent<Engine::UI::Toggle>();
    // Whatever consent is stored at the start, the second pass is a real change. No closing comes
    // in between: unlike the sliders, this toggle stores its value straight away.
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on);
        toggle->SetIsOn(on);
        EXPECT_EQ(UserSettings::IsAnalyticsEnabled(), on);
        EXPECT_EQ(Services->Analytics().IsEventSubmissionEnabled(), on);
    }
}

TEST_F(OptionsOnTheMap, TheLanguageListSwitchesTheTextsOnlyForAnotherAcceptedLanguage)
{
    ASSERT_NE(BootMap(), nullptr);
    OptionsView* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    auto* languages = View<SelectLanguageView>();
    ASSERT_NE(languages, nullptr);
    // The rows are picked by index below, so the count is checked here and the German row's
    // language just after.
    ASSERT_EQ(languages->Controls().size(), 2u);
    auto* label = options->GetSceneObject()->FindChild("TextMusicVolume")->GetComponent<Game::Localization::LocalizedText>();
    ASSERT_EQ(label->String(), "Music");
    LanguageListItem* english = languages->Controls()[0];
    LanguageListItem* german = languages->Controls()[1];
    // Guards the row order: if the list came in another order, the checks below would press the
    // wrong language and still look plausible.
    ASSERT_EQ(german->Settings().LanguageID, "de");
    EXPECT_EQ(german->Button()->GetComponentInChildren<Engine::UI::Text>(true)->String(), "Deutsch");

    // The current language again, then the close button: nothing changes.
    for (const char* how : {"current", "close"})
    {
        SCOPED_TRACE(how);
        Press(options, "LanguageControl/ButtonLanguage");
        ASSERT_TRUE(languages->IsOpened());
        EXPECT_NE(english->ButtonImage()->GetColor().b, german->ButtonImage()->GetColor().b)
            << "the current row is highlighted";
        if (std::string(how) == "current")
        {
            // German is picked first and English after it, so the accept button sees a real change
            // of selection that ends on the current language.
            german->Button()->Press();
            english->Button()->Press();
            Press(languages, "ButtonAccept");
        }
        else
        {
            // Here German stays picked, so what keeps the language is the close button alone.
            german->Button()->Press();
            Press(languages, "ButtonClose");
        }
        // The button starts a routine that waits for the list. Two frames let it notice that the
        // list has closed and finish, so the next pass can open it again.
        Frames(2);
        EXPECT_FALSE(options->IsLanguageRoutineRunning());
        EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "en");
        // Accepting the current language writes no preference either, so a device that never chose
        // one stays that way.
        EXPECT_FALSE(Engine::Preferences::HasKey("PreferredLanguage"));
        EXPECT_EQ(label->String(), "Music");
    }

    // From here the list stays open while the button is pressed a second time. The routine already
    // running is what makes that press do nothing.
    Press(options, "LanguageControl/ButtonLanguage");
    ASSERT_TRUE(options->IsLanguageRoutineRunning());
    // Counting the open views catches a second list as well as any other view the press might
    // open.
    const size_t openViews = UI()->OpenedViews().size();
    Press(options, "LanguageControl/ButtonLanguage");
    EXPECT_EQ(UI()->OpenedViews().size(), openViews) << "a second press opens nothing";
    german->Button()->Press();
    Press(languages, "ButtonAccept");
    // The switch is made by the waiting routine, not inside the button press, so it shows only
    // after some frames.
    Frames(2);
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "de");
    EXPECT_EQ(Engine::Preferences::GetString("PreferredLanguage"), "de");
    // The label object was fetched before the switch and is not looked up again: texts already on
    // screen change in place, with the options still open.
    EXPECT_EQ(label->String(), "Musik");
    EXPECT_EQ(TextOf(options, "LanguageControl/ButtonLanguage"), "Deutsch");
    EXPECT_TRUE(options->IsOpened());
}

TEST_F(OptionsOnTheMap, TheCloudButtonClosesTheOptionsStoringTheirChangesFirst)
{
    ASSERT_NE(BootMap(), nullptr);
    auto& bus = Listen();
    OptionsView* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    // Just one of the three values is changed, so exactly one message is expected when the cloud
    // button closes the dialog.
    options->SliderMusicVolume()->SetValue(0.7f);
    Press(options, "ButtonCloud");
    EXPECT_FALSE(options->IsOpened());
    EXPECT_FLOAT_EQ(Engine::Preferences::GetFloat("Music"), 0.7f);
    ASSERT_EQ(bus.size(), 1u);
    auto* cloud = View<CloudSaveView>();
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->IsOpened());
}

// ---- in missions ----

TEST_F(OptionsOnTheMap, InTheTutorialThePauseButtonOpensThePausedOptionsWithTheSkipText)
{
    // Starts from the start scene, which leads to the tutorial here. This test uses the map
    // fixture for its helpers and never boots the map.
    StartAtStartScene();
    ASSERT_NE(RunningDirector(), nullptr);
    Engine::SceneObject* pause = MissionRoot()->GetSceneObject()->FindChild("Screen/Canvas/InGameScreen/HUDPauseControl/Button");
    ASSERT_NE(pause, nullptr);
    // Closes whatever the mission opened by itself, so the pause button is pressed over a bare
    // HUD.
    UI()->CloseAllViews();
    pause->GetComponent<Engine::UI::Button>()->Press();
    auto* options = View<OptionsView>();
    ASSERT_TRUE(options && options->IsOpened());
    // The dialog stops time in a mission, whereas on the map the scale stays at 1.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    auto* exitText = options->GetSceneObject()->FindChild("ButtonExit")->GetComponentInChildren<Game::Localization::LocalizedText>(true);
    EXPECT_EQ(exitText->TextID(), options->SkipTutorialTextID());
    EXPECT_EQ(exitText->String(), "Skip the tutorial");
    EXPECT_TRUE(Shown(options, "ButtonUnstuck"));
    // The button is shown so that the mission's layout stays the same, but in the tutorial it
    // can't be used.
    EXPECT_FALSE(ButtonOf(options, "ButtonUnstuck")->Interactable());
    for (const char* child : {"ButtonCloud", "LanguageControl", "AnalyticsControl"})
        EXPECT_FALSE(Shown(options, child)) << child;
    // Frames still run at time scale 0, and the dialog has to stay usable through them.
    Frames(2);
    Press(options, "ButtonBack");
    EXPECT_FALSE(options->IsOpened());
    // Closing is what starts the time again; without that the mission would stay frozen behind the
    // closed dialog.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(OptionsOnTheMap, InAnOrdinaryMissionExitAsksAndUnstuckClosesTheOptions)
{
    Game::Gameplay::GameplayDirector* director = BootOrdinaryMission();
    ASSERT_NE(director, nullptr);
    // Noted after the boot, so the last check compares against whatever the map's key held by
    // then, stored or not.
    const float mapSensitivity = Engine::Preferences::GetFloat(MAP_SENSITIVITY_KEY);
    auto& bus = Listen();
    UI()->CloseAllViews();
    // Opened through the frontend directly; the way through the HUD's pause button is covered by
    // the tutorial test.
    auto* options = UI()->ShowDialog<OptionsView>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    auto* exitText = options->GetSceneObject()->FindChild("ButtonExit")->GetComponentInChildren<Game::Localization::LocalizedText>(true);
    EXPECT_EQ(exitText->TextID(), options->ExitGameTextID());
    Press(options, "ButtonExit");
    auto* exit = View<ExitGameView>();
    ASSERT_TRUE(exit && exit->IsOpened());
    EXPECT_TRUE(options->IsOpened()) << "the question comes on top";
    // The question is closed without an answer so that the options beneath it can be used again.
    exit->Close();

    Game::Gameplay::AudioManager* audio = director->GetAudioManager();
    ASSERT_TRUE(audio && audio->Music());
    options->SliderMusicVolume()->SetValue(0.1f);
    EXPECT_FLOAT_EQ(audio->Music()->Volume(), 0.1f) << "the mission's music follows the slider";
    // Puts the slider back to the stored volume. A closing compares values and does not remember
    // that a slider was moved, so this leaves the sensitivity as the one change.
    options->SliderMusicVolume()->SetValue(Game::UserSettings::GetMusiVolume());
    options->SliderLookSensitivity()->SetValue(40);
    Press(options, "ButtonUnstuck");
    EXPECT_FALSE(options->IsOpened());
    EXPECT_TRUE(View<UnstuckView>()->IsOpened());
    EXPECT_EQ(Engine::Preferences::GetFloat("TouchLookSensitivity"), 40.0f) << "a mission stores the mission's key";
    EXPECT_EQ(Engine::Preferences::GetFloat(MAP_SENSITIVITY_KEY), mapSensitivity);
    // The single message is the sensitivity's; the music went back to where it began and the
    // quality was not touched.
    ASSERT_EQ(bus.size(), 1u);
}

// ---- the quality picker alone ----

TEST(QualityControl, AButtonChoosesItsLevelAndColoursItsTextAlone)
{
    Engine::Runtime runtime;
    Engine::Device::Reset();
    // Level 1 is set before Show so that it differs from a slider's starting zero; the slider
    // reading 1 then has to come from the engine.
    Engine::QualitySettings::SetQualityLevel(1);
    Engine::Scene* scene = runtime.Scenes().CreateScene("UI");
    Engine::SceneObject* o = scene->CreateObject("Quality");
    auto* control = o->AddComponent<QualityControl>();
    auto* slider = o->CreateChild("Slider")->AddComponent<Engine::UI::Slider>();
    // Four buttons stand for the levels 0 to 3, so the slider needs a maximum of 3 and whole steps
    // to hold exactly those.
    slider->SetMaxValue(3);
    slider->SetWholeNumbers(true);
    Engine::SceneObject* buttons = o->CreateChild("Buttons");
    Engine::SceneObject* values = o->CreateChild("Values");
    auto* valuesRect = values->AddComponent<Engine::UI::RectTransform>();
    for (int i = 0; i < 4; ++i)
    {
        buttons->CreateChild("Button" + std::to_string(i))->AddComponent<Engine::UI::Button>();
        // The grey given here becomes the unselected colour, so it has to be set before Initialize
        // reads it from the first text.
        values->CreateChild("Text" + std::to_string(i))->AddComponent<Engine::UI::Text>()->SetColor({0.5f, 0.5f, 0.5f, 1});
    }
    control->SetValuesRect(valuesRect);
    control->Initialize();
    control->Show();
    EXPECT_EQ(control->Quality(), 1);
    EXPECT_EQ(slider->Value(), 1.0f) << "Show takes the engine's level";
    EXPECT_FALSE(control->IsDirty());

    // None of these is the shown level 1, so the control is dirty after every pick. They move both
    // up and down to show that the previous text loses its colour again.
    for (int pick : {2, 0, 3})
    {
        SCOPED_TRACE(pick);
        control->Buttons()[static_cast<size_t>(pick)]->Press();
        EXPECT_EQ(slider->Value(), static_cast<float>(pick));
        EXPECT_EQ(control->Quality(), pick);
        EXPECT_TRUE(control->IsDirty());
        for (size_t i = 0; i < 4; ++i)
        {
            const Engine::Color c = control->TextValues()[i]->GetColor();
            const Engine::Color want = static_cast<int>(i) == pick ? control->SelectedColor() : control->UnselectedColor();
            EXPECT_EQ(c.r, want.r) << i;
            EXPECT_EQ(c.g, want.g) << i;
        }
    }
    EXPECT_EQ(control->UnselectedColor().r, 0.5f) << "the first text's colour at initialisation";
    // Dirty means different from the level taken at Show, not touched since then: after picks of
    // 2, 0 and 3, returning to 1 clears it.
    control->Buttons()[1]->Press();
    EXPECT_FALSE(control->IsDirty()) << "back at the shown level";
    control->Deinitialize();
    // Deinitialize detaches the control from its slider, so moving the slider to 3 leaves the
    // quality at the 1 picked last.
    slider->SetValue(3);
    EXPECT_EQ(control->Quality(), 1) << "the slider is no longer heard";
    Engine::Device::Reset();
}

TEST(LanguageListItem, TheRowWritesTheLanguageInItsOwnFontOrKeepsTheTextsFont)
{
    // A language with a font of its own replaces the text's font; an empty name leaves the font
    // the text had before.
    const struct
    {
        const char* Font;
        const char* Expected;
    } cases[] = {{"Fonts/Cyrillic.ttf", "Fonts/Cyrillic.ttf"}, {"", "Fonts/DejaVuSans.ttf"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Font);
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("UI");
        Engine::SceneObject* o = scene->CreateObject("Row");
        // The image's colour is what Deselect has to bring back. The red value is a plain 0.1f
        // here and in the checks, so comparing floats exactly is fine.
        o->AddComponent<Engine::UI::Image>()->SetColor({0.1f, 0.2f, 0.3f, 1});
        auto* button = o->AddComponent<Engine::UI::Button>();
        auto* text = o->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        text->SetFont("Fonts/DejaVuSans.ttf");
        auto* row = o->AddComponent<LanguageListItem>();
        Game::Settings::LocalizationSettings language;
        language.LanguageID = "ru";
        language.Name = "Russkij";
        language.Font = Game::Settings::FontRef(c.Font);
        LanguageListItem* picked = nullptr;
        // The callback receives the row itself, which lets a list with many rows use one handler
        // for them.
        row->Initialize(language, [&](LanguageListItem* r) { picked = r; });
        EXPECT_EQ(text->String(), "Russkij");
        EXPECT_EQ(text->Font(), c.Expected);
        button->Press();
        EXPECT_EQ(picked, row);
        row->Select();
        EXPECT_NE(row->ButtonImage()->GetColor().r, 0.1f);
        row->Deselect();
        EXPECT_EQ(row->ButtonImage()->GetColor().r, 0.1f) << "the colour it had";
        row->Deinitialize();
        // Cleared so that the pointer from the earlier press can't hide whether the press after
        // Deinitialize still reaches the callback.
        picked = nullptr;
        button->Press();
        EXPECT_EQ(picked, nullptr);
    }
}
