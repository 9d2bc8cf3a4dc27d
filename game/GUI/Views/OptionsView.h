#pragma once
// The options dialog of the city map and of every mission (the pause menu), with its graphics-quality
// control and the language list it pushes. Sensitivity, music volume and quality are stored and
// announced when the dialog closes (there is no cancel; the music follows its slider at once); the
// analytics switch and the language apply at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Settings/GameSettings.h"

namespace Game::Gameplay
{
class AudioManager;
class GameplayDirector;
} // namespace Game::Gameplay

namespace Game::GUI
{

/// The graphics-quality picker: a slider with one button and one text per engine quality level. A
/// button puts its index into the slider; the slider's value is the chosen level, whose text alone
/// takes the selected colour.
class QualityControl : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize();
    /// Takes the engine's current level as the shown and the chosen level.
    void Show();
    void Deinitialize();

    /// The chosen level differs from the level when shown.
    bool IsDirty() const { return m_Quality != m_ValueOriginal; }
    int Quality() const { return m_Quality; }
    /// Chooses a level and recolours the texts.
    void SetQuality(int quality);

    /// The rectangle holding one text per level (scene-set); Initialize collects its texts.
    void SetValuesRect(Engine::UI::RectTransform* rect) { m_ValuesRect.Set(rect); }
    Engine::UI::Slider* Slider() const { return m_Slider.Get(); }
    const std::vector<Engine::Ref<Engine::UI::Button>>& Buttons() const { return m_Buttons; }
    const std::vector<Engine::Ref<Engine::UI::Text>>& TextValues() const { return m_TextValues; }
    Engine::Color SelectedColor() const { return m_SelectedColor; }
    Engine::Color UnselectedColor() const { return m_UnselectedColor; }

private:
    void OnSliderChanged(float value);
    void Recolour();

    Engine::ObjectRef<Engine::UI::RectTransform> m_ValuesRect;
    Engine::Color m_SelectedColor = Engine::Color::Yellow();
    Engine::Color m_UnselectedColor = Engine::Color::White();
    Engine::Ref<Engine::UI::Slider> m_Slider;
    std::vector<Engine::Ref<Engine::UI::Text>> m_TextValues;
    std::vector<Engine::Ref<Engine::UI::Button>> m_Buttons;
    std::vector<int> m_ButtonListeners;
    int m_ValueOriginal = 0;
    int m_Quality = 0;
    bool m_Initialized = false;
};

/// One row of the language list: the language's name in its own font on the row's button; the
/// row's image takes the highlight colour while the row is selected.
class LanguageListItem : public Engine::Component
{
public:
    using SelectedCallback = std::function<void(LanguageListItem*)>;

    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(const Settings::LocalizationSettings& settings, SelectedCallback selected);
    void Select();
    void Deselect();
    void Deinitialize();

    const Settings::LocalizationSettings& Settings() const { return m_Settings; }
    Engine::UI::Button* Button() const { return m_Button.Get(); }
    Engine::UI::Image* ButtonImage() const { return m_ButtonImage.Get(); }

private:
    void OnClicked();

    Engine::Color m_Highlight = Engine::Color::Yellow();
    Settings::LocalizationSettings m_Settings;
    Engine::Ref<Engine::UI::Button> m_Button;
    Engine::Ref<Engine::UI::Image> m_ButtonImage;
    Engine::Color m_Color = Engine::Color::White();
    SelectedCallback m_Selected;
};

/// The language list, one row per supported language. Its opener waits while it is open and then
/// reads SelectedLanguage: the code chosen and accepted, empty for none.
class SelectLanguageView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

    const std::string& SelectedLanguage() const { return m_SelectedLanguage; }
    std::vector<LanguageListItem*> Controls() const;

    void OnAcceptClicked();
    void OnCloseClicked();

private:
    void OnRowSelected(LanguageListItem* row);
    /// Highlights the row of `code` alone.
    void Highlight(const std::string& code);

    Engine::ObjectRef<LanguageListItem> m_ItemTemplate;
    std::string m_SelectedLanguage;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonAccept;
    Engine::Ref<Engine::UI::VerticalLayoutGroup> m_List;
    std::vector<Engine::Ref<LanguageListItem>> m_Controls;
};

/// The options dialog: look sensitivity, music volume, graphics quality, usage analytics, language,
/// the version. In a mission it pauses the game and offers exit (skip in the tutorial) and unstuck; on
/// the city map the cloud copy, the language and the analytics switch.
class OptionsView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnBackClicked();
    void OnExitClicked();
    void OnCloudClicked();
    void OnUnstuckClicked();
    void OnLanguageClicked();
    void OnAnalyticsChanged(bool enabled);
    void OnMusicVolumeChanged(float volume);

    int ExitGameTextID() const { return m_ExitGameTextID; }
    int SkipTutorialTextID() const { return m_SkiptTutorialTextID; }
    QualityControl* Quality() const { return m_QualityControl.Get(); }
    Engine::UI::Slider* SliderLookSensitivity() const { return m_SliderLookSensitivity.Get(); }
    Engine::UI::Slider* SliderMusicVolume() const { return m_MusicVolume.Get(); }
    bool IsLanguageRoutineRunning() const { return m_LanguageRoutine.IsRunning(); }

private:
    Gameplay::GameplayDirector* Director() const;
    /// Stores and announces what differs from the values found at opening.
    void SaveChanges();
    void ShowLanguage();
    Engine::Routine ChangeLanguageRoutine();

    int m_ExitGameTextID = 0;
    int m_SkiptTutorialTextID = 0;
    Engine::Ref<Engine::UI::Slider> m_SliderLookSensitivity;
    Engine::Ref<Engine::UI::Slider> m_MusicVolume;
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<Engine::UI::Button> m_ButtonExit;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonCloud;
    Engine::Ref<Engine::UI::Button> m_ButtonLanguage;
    Engine::Ref<Engine::UI::Button> m_ButtonUnstuck;
    Engine::Ref<Engine::UI::Toggle> m_ToggleAnalytics;
    Engine::Ref<Engine::UI::Text> m_TextVersionNumber;
    Settings::SensitivitySettings m_LookSensitivity;
    Engine::Ref<QualityControl> m_QualityControl;
    float m_VolumeOrginal = 0.5f;
    float m_SensitivityOrginal = 0;
    Engine::Ref<Gameplay::AudioManager> m_AudioManager;
    Engine::Ref<Engine::UI::RectTransform> m_LanguageControl;
    Engine::Ref<Engine::UI::RectTransform> m_AnalyticsControl;
    Engine::RoutineHandle m_LanguageRoutine;
    bool m_UnstuckHooked = false;
    /// This opening paused the mission, so its closing resumes it.
    bool m_Paused = false;
};

} // namespace Game::GUI
