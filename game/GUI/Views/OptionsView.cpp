/*
 * Lets the player change look sensitivity, music volume, quality, language and analytics, and
 * leave a mission. Whether a gameplay director exists decides which controls are shown and which
 * sensitivity is edited. OnOpen pauses a running mission, remembers the stored values and puts
 * them on the controls; OnClose resumes it, and SaveChanges stores and announces only what
 * differs. Analytics takes effect at once, and music is heard at once but stored on closing. The
 * language is chosen in a second view, which a routine waits for before applying the choice.
 */
#include "game/GUI/Views/OptionsView.h"

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/CloudSaveView.h"
#include "game/GUI/Views/ExitViews.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Input/InputController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Settings/EQualityLevel.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(QualityControl, "Game.GUI.QualityControl", Engine::Component);
NJ_REGISTER_TYPE(LanguageListItem, "Game.GUI.LanguageListItem", Engine::Component);
NJ_REGISTER_TYPE(SelectLanguageView, "Game.GUI.SelectLanguageView", View);
NJ_REGISTER_TYPE(OptionsView, "Game.GUI.OptionsView", View);

namespace
{
template <class T> T* Child(const Engine::Component* owner, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(owner, name, true);
}

/// The first T on the component's object or below, inactive objects included.
template <class T> T* First(const Engine::Component* owner)
{
    return owner ? owner->GetComponentInChildren<T>(true) : nullptr;
}

void SetShown(Engine::Component* component, bool show) { BehaviourExtensions::SetActive(component, show); }

/// Writes the language's name on a button's text, in the language's font when it has one.
void WriteLanguage(Engine::UI::Button* button, const Settings::LocalizationSettings* language)
{
    // First accepts a null owner, so a missing button ends at the check below, just like a button
    // without a text.
    Engine::UI::Text* text = First<Engine::UI::Text>(button);
    if (!text || !language) return;
    text->SetString(language->Name);
    // A language without its own font leaves the text in the font it already has.
    if (!language->Font.Path().empty()) text->SetFont(language->Font.Path());
}
} // namespace

// ---- quality control ----

void QualityControl::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ValuesRect);
    NJ_FIELD(v, m_SelectedColor);
}

void QualityControl::Initialize()
{
    // A repeated call first drops the old listeners. Otherwise a click would be handled twice, and
    // m_ButtonListeners would no longer line up with m_Buttons.
    if (m_Initialized) Deinitialize();
    m_Slider.Reset(First<Engine::UI::Slider>(this));
    m_Buttons.clear();
    m_TextValues.clear();
    m_Buttons.reserve(4);
    m_TextValues.reserve(4);
    const Engine::Ref<QualityControl> self(this);
    for (Engine::UI::Button* button : GetSceneObject()->GetComponentsInChildren<Engine::UI::Button>(true))
    {
        // The count of buttons gathered so far is this button's slider value: the first found
        // gives 0, the third gives 2. The order of the buttons under this object therefore has to
        // follow the order of the quality levels.
        const float index = static_cast<float>(m_Buttons.size());
        m_Buttons.emplace_back(button);
        // The returned handle is kept because a lambda cannot be removed by object and method, as
        // the slider's listener is. Handles and buttons are added in pairs, so the same index
        // names both.
        m_ButtonListeners.push_back(button->OnClick().AddListener(
            [self, index]
            {
                // The button only moves the slider. SetValue notifies, unlike the call in Show, so
                // the change reaches SetQuality through OnSliderChanged, the same way as a drag.
                if (QualityControl* control = self.Get())
                    if (Engine::UI::Slider* slider = control->m_Slider.Get()) slider->SetValue(index);
            }));
    }
    if (Engine::UI::Slider* slider = m_Slider.Get())
        slider->OnValueChanged().AddListener(this, &QualityControl::OnSliderChanged);
    if (const Engine::UI::RectTransform* values = m_ValuesRect.Get())
        for (Engine::UI::Text* text : values->GetSceneObject()->GetComponentsInChildren<Engine::UI::Text>(true))
            m_TextValues.emplace_back(text);
    // The normal colour is whatever the first text has at this moment, so it must be read before
    // Recolour paints the selected one.
    if (!m_TextValues.empty() && m_TextValues.front()) m_UnselectedColor = m_TextValues.front()->GetColor();
    m_Initialized = true;
}

// Starts an edit from the engine's current level. The slider is set without notifying, and the
// original and current values become equal, so nothing counts as changed until the player acts.
// SaveChanges calls this again after storing a new level.
void QualityControl::Show()
{
    const int level = Engine::QualitySettings::GetQualityLevel();
    if (Engine::UI::Slider* slider = m_Slider.Get()) slider->SetValueWithoutNotify(static_cast<float>(level));
    m_ValueOriginal = level;
    m_Quality = level;
    Recolour();
}

void QualityControl::Deinitialize()
{
    if (Engine::UI::Slider* slider = m_Slider.Get())
        slider->OnValueChanged().RemoveListener(this, &QualityControl::OnSliderChanged);
    // Both sizes bound the loop because the handles are cleared below while the buttons stay; a
    // second call then finds no handles and removes nothing twice.
    for (size_t i = 0; i < m_Buttons.size() && i < m_ButtonListeners.size(); ++i)
        if (Engine::UI::Button* button = m_Buttons[i].Get()) button->OnClick().RemoveListener(m_ButtonListeners[i]);
    m_ButtonListeners.clear();
    m_Initialized = false;
}

// Records and shows the choice only. The engine keeps its old quality until
// OptionsView::SaveChanges applies the new one.
void QualityControl::SetQuality(int quality)
{
    m_Quality = quality;
    Recolour();
}

// The fraction is cut off, not rounded: 2.7 becomes level 2.
void QualityControl::OnSliderChanged(float value) { SetQuality(static_cast<int>(value)); }

void QualityControl::Recolour()
{
    for (size_t i = 0; i < m_TextValues.size(); ++i)
        if (Engine::UI::Text* text = m_TextValues[i].Get())
            text->SetColor(static_cast<int>(i) == m_Quality ? m_SelectedColor : m_UnselectedColor);
}

// ---- language row ----

void LanguageListItem::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_Highlight); }

// The row keeps its own copy of the language settings, so it does not depend on the caller's list
// afterwards. The callback tells the owner which row was clicked; the row does not highlight
// itself.
void LanguageListItem::Initialize(const Settings::LocalizationSettings& settings, SelectedCallback selected)
{
    m_Settings = settings;
    m_Selected = std::move(selected);
    m_Button.Reset(First<Engine::UI::Button>(this));
    m_ButtonImage.Reset(First<Engine::UI::Image>(this));
    WriteLanguage(m_Button.Get(), &m_Settings);
    // Read before the first Select, since Deselect later restores this colour.
    if (const Engine::UI::Image* image = m_ButtonImage.Get()) m_Color = image->GetColor();
    if (Engine::UI::Button* button = m_Button.Get())
        button->OnClick().AddListener(this, &LanguageListItem::OnClicked);
}

void LanguageListItem::Select()
{
    if (Engine::UI::Image* image = m_ButtonImage.Get()) image->SetColor(m_Highlight);
}

void LanguageListItem::Deselect()
{
    if (Engine::UI::Image* image = m_ButtonImage.Get()) image->SetColor(m_Color);
}

void LanguageListItem::Deinitialize()
{
    if (Engine::UI::Button* button = m_Button.Get())
        button->OnClick().RemoveListener(this, &LanguageListItem::OnClicked);
}

void LanguageListItem::OnClicked()
{
    if (m_Selected) m_Selected(this);
}

// ---- language view ----

void SelectLanguageView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_ItemTemplate);
}

// Builds one row for each supported language by cloning the template row, then wires the two
// buttons. Without a template it logs an error and makes no rows, but the view can still be
// closed.
void SelectLanguageView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonClose.Reset(Child<Engine::UI::Button>(this, "ButtonClose"));
    m_ButtonAccept.Reset(Child<Engine::UI::Button>(this, "ButtonAccept"));
    m_List.Reset(First<Engine::UI::VerticalLayoutGroup>(this));
    m_Controls.reserve(6);
    LanguageListItem* source = m_ItemTemplate.Get();
    if (!source) GameLog::Error("SelectLanguageView: no row template");
    // Without a layout group the rows are placed directly under the view.
    Engine::SceneObject* parent = m_List ? m_List->GetSceneObject() : GetSceneObject();
    const Engine::Ref<SelectLanguageView> self(this);
    for (const Settings::LocalizationSettings& language : Localization::LocalizationManager::SupportedLanguages())
    {
        if (!source) break;
        Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
        LanguageListItem* row = copy ? copy->GetComponent<LanguageListItem>() : nullptr;
        if (!row) continue;
        copy->SetName("Language_" + language.LanguageID);
        // The copy is switched on explicitly, so the rows appear even if the template itself is
        // inactive in the scene.
        copy->SetActive(true);
        row->Initialize(language,
                        [self](LanguageListItem* r)
                        {
                            if (SelectLanguageView* view = self.Get()) view->OnRowSelected(r);
                        });
        m_Controls.emplace_back(row);
    }
    // The template is only a pattern and must not show up as an extra row beside its copies.
    if (source) BehaviourExtensions::SetActive(source, false);
    if (auto* b = m_ButtonAccept.Get()) b->OnClick().AddListener(this, &SelectLanguageView::OnAcceptClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &SelectLanguageView::OnCloseClicked);
}

void SelectLanguageView::OnDeinitialize()
{
    // A row may already be gone by now, so each reference is tested before its listener is
    // removed.
    for (const Engine::Ref<LanguageListItem>& row : m_Controls)
        if (LanguageListItem* r = row.Get()) r->Deinitialize();
    if (auto* b = m_ButtonAccept.Get()) b->OnClick().RemoveListener(this, &SelectLanguageView::OnAcceptClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &SelectLanguageView::OnCloseClicked);
    View::OnDeinitialize();
}

// Keeps the order and number of the rows. A row that no longer exists gives a null entry, which
// the caller has to expect.
std::vector<LanguageListItem*> SelectLanguageView::Controls() const
{
    std::vector<LanguageListItem*> out;
    for (const Engine::Ref<LanguageListItem>& row : m_Controls)
        out.push_back(row.Get());
    return out;
}

void SelectLanguageView::OnOpen()
{
    View::OnOpen();
    // An empty selection means no change. Clearing it here keeps a choice from an earlier opening
    // from being applied again, even though the current language is highlighted below.
    m_SelectedLanguage.clear();
    const Settings::LocalizationSettings* current = Localization::LocalizationManager::Settings();
    Highlight(current ? current->LanguageID : std::string());
}

// Goes through all rows, so selecting one also deselects the previous one. An empty code leaves no
// row selected.
void SelectLanguageView::Highlight(const std::string& code)
{
    for (const Engine::Ref<LanguageListItem>& row : m_Controls)
        if (LanguageListItem* r = row.Get())
        {
            if (!code.empty() && r->Settings().LanguageID == code)
                r->Select();
            else
                r->Deselect();
        }
}

// Only remembers and highlights the choice; OptionsView::ChangeLanguageRoutine applies it after
// this view has closed.
void SelectLanguageView::OnRowSelected(LanguageListItem* row)
{
    if (!row) return;
    m_SelectedLanguage = row->Settings().LanguageID;
    Highlight(m_SelectedLanguage);
}

// The selection is left in place for the waiting routine; if no row was clicked it is still empty
// and the language stays.
void SelectLanguageView::OnAcceptClicked() { Close(); }

void SelectLanguageView::OnCloseClicked()
{
    // Dropped before closing, because the routine reads the selection as soon as it sees the view
    // closed.
    m_SelectedLanguage.clear();
    Close();
}

// ---- options ----

void OptionsView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_ExitGameTextID);
    NJ_FIELD(v, m_SkiptTutorialTextID);
}

// Null when there is no frontend or no mission. The rest of the view takes null to mean that it
// was opened from the menus.
Gameplay::GameplayDirector* OptionsView::Director() const
{
    GUI::Frontend* frontend = Frontend();
    return frontend ? frontend->GameplayDirector() : nullptr;
}

void OptionsView::OnInitialize()
{
    View::OnInitialize();
    m_SliderLookSensitivity.Reset(Child<Engine::UI::Slider>(this, "SliderSensitivity"));
    m_MusicVolume.Reset(Child<Engine::UI::Slider>(this, "SliderMusicVolume"));
    m_ButtonBack.Reset(Child<Engine::UI::Button>(this, "ButtonBack"));
    m_ButtonExit.Reset(Child<Engine::UI::Button>(this, "ButtonExit"));
    m_ButtonClose.Reset(Child<Engine::UI::Button>(this, "ButtonClose"));
    m_ButtonCloud.Reset(Child<Engine::UI::Button>(this, "ButtonCloud"));
    m_ButtonUnstuck.Reset(Child<Engine::UI::Button>(this, "ButtonUnstuck"));
    m_TextVersionNumber.Reset(Child<Engine::UI::Text>(this, "TextVersionNumber"));
    m_LanguageControl.Reset(Child<Engine::UI::RectTransform>(this, "LanguageControl"));
    m_AnalyticsControl.Reset(Child<Engine::UI::RectTransform>(this, "AnalyticsControl"));
    // The button and the toggle are searched inside their own panels; when a panel is missing,
    // First returns null for the null owner.
    m_ButtonLanguage.Reset(First<Engine::UI::Button>(m_LanguageControl.Get()));
    m_ToggleAnalytics.Reset(First<Engine::UI::Toggle>(m_AnalyticsControl.Get()));
    m_QualityControl.Reset(First<QualityControl>(this));
    // Emptied first because the search below stops as soon as this reference is set.
    m_AudioManager.Reset(nullptr);
    // The active scene's, else (a scene built in code, not loaded) the one of the view's own scene.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    for (const Engine::Scene* scene : {runtime ? runtime->Scenes().ActiveScene() : nullptr, GetSceneObject()->GetScene()})
    {
        // The inner break leaves only the loop over the roots; this test is what keeps the second
        // scene from replacing a manager found in the first.
        if (!scene || m_AudioManager) continue;
        for (const Engine::SceneObject* root : scene->Roots())
            if (auto* audio = root->GetComponentInChildren<Gameplay::AudioManager>(true))
            {
                m_AudioManager.Reset(audio);
                break;
            }
    }

    if (Engine::UI::Text* version = m_TextVersionNumber.Get()) version->SetString(VersionInfo::GetVersionInfo());
    // Wires the slider and buttons before OnOpen calls the control's Show.
    if (QualityControl* quality = m_QualityControl.Get()) quality->Initialize();

    const Gameplay::GameplayDirector* director = Director();
    if (director)
    {
        SetShown(m_ButtonExit.Get(), true);
        // The same button leaves a mission or skips the tutorial, so its label depends on which of
        // the two is running.
        if (auto* text = First<Localization::LocalizedText>(m_ButtonExit.Get()))
            text->SetTextID(director->IsTutorial() ? m_SkiptTutorialTextID : m_ExitGameTextID);
        SetShown(m_ButtonUnstuck.Get(), true);
        // During the tutorial the unstuck button stays visible but cannot be pressed.
        if (Engine::UI::Button* unstuck = m_ButtonUnstuck.Get()) unstuck->SetInteractable(!director->IsTutorial());
    }
    else
    {
        SetShown(m_ButtonExit.Get(), false);
        SetShown(m_ButtonUnstuck.Get(), false);
    }
    // Cloud saves, language and analytics can be changed only from the menus, so these controls
    // are hidden during a mission.
    SetShown(m_ButtonCloud.Get(), !director);
    SetShown(m_LanguageControl.Get(), !director);
    SetShown(m_AnalyticsControl.Get(), !director);

    if (auto* b = m_ButtonExit.Get()) b->OnClick().AddListener(this, &OptionsView::OnExitClicked);
    if (auto* b = m_ButtonCloud.Get()) b->OnClick().AddListener(this, &OptionsView::OnCloudClicked);
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &OptionsView::OnBackClicked);
    // Back and close share one handler and so behave the same.
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &OptionsView::OnBackClicked);
    if (auto* b = m_ButtonLanguage.Get()) b->OnClick().AddListener(this, &OptionsView::OnLanguageClicked);
    if (auto* t = m_ToggleAnalytics.Get()) t->OnValueChanged().AddListener(this, &OptionsView::OnAnalyticsChanged);
    if (auto* s = m_MusicVolume.Get()) s->OnValueChanged().AddListener(this, &OptionsView::OnMusicVolumeChanged);
    Engine::UI::Button* unstuck = m_ButtonUnstuck.Get();
    // Remembers whether the listener was really added. The button's state or the director may be
    // different by the time of OnDeinitialize, so the condition cannot be worked out again there.
    m_UnstuckHooked = unstuck && unstuck->Interactable() && director;
    if (m_UnstuckHooked) unstuck->OnClick().AddListener(this, &OptionsView::OnUnstuckClicked);
}

void OptionsView::OnDeinitialize()
{
    if (auto* b = m_ButtonExit.Get()) b->OnClick().RemoveListener(this, &OptionsView::OnExitClicked);
    if (auto* b = m_ButtonCloud.Get()) b->OnClick().RemoveListener(this, &OptionsView::OnCloudClicked);
    if (auto* b = m_ButtonBack.Get()) b->OnClick().RemoveListener(this, &OptionsView::OnBackClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &OptionsView::OnBackClicked);
    if (auto* b = m_ButtonLanguage.Get()) b->OnClick().RemoveListener(this, &OptionsView::OnLanguageClicked);
    if (auto* t = m_ToggleAnalytics.Get())
        t->OnValueChanged().RemoveListener(this, &OptionsView::OnAnalyticsChanged);
    if (auto* s = m_MusicVolume.Get()) s->OnValueChanged().RemoveListener(this, &OptionsView::OnMusicVolumeChanged);
    if (auto* b = m_ButtonUnstuck.Get(); b && m_UnstuckHooked)
        b->OnClick().RemoveListener(this, &OptionsView::OnUnstuckClicked);
    if (QualityControl* quality = m_QualityControl.Get()) quality->Deinitialize();
    View::OnDeinitialize();
}

void OptionsView::OnOpen()
{
    View::OnOpen();
    Gameplay::GameplayDirector* director = Director();
    // m_Paused marks a pause taken by this view, so a repeated opening does not pause twice and
    // OnClose releases only what was taken here.
    if (director && !m_Paused)
    {
        director->Pause(true);
        m_Paused = true;
    }
    const InputModule::EControlType controlType = InputModule::InputController::GetControlType();
    // Read before the stored value, because the default in it replaces a stored 0 below. Without
    // game settings the earlier range and default remain.
    if (const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings())
        m_LookSensitivity = settings->GetLookSensitivity(controlType);
    m_VolumeOrginal = UserSettings::GetMusiVolume();
    // The last argument is true in the menus and picks the map's sensitivity; SaveChanges works it
    // out the same way, so reading and writing reach the same setting.
    m_SensitivityOrginal = UserSettings::GetLookSensitivity(controlType, director == nullptr);
    // Never stored reads 0, which the player's controller and the map camera take as the default: the
    // slider starts there too, so that an untouched closing stores nothing.
    if (m_SensitivityOrginal == 0) m_SensitivityOrginal = m_LookSensitivity.Default;

    if (QualityControl* quality = m_QualityControl.Get()) quality->Show();
    // Set without notifying, as are the other controls here: filling in the stored values is not a
    // change by the player and must not run the change handlers.
    if (Engine::UI::Slider* music = m_MusicVolume.Get()) music->SetValueWithoutNotify(m_VolumeOrginal);
    if (Engine::UI::Slider* look = m_SliderLookSensitivity.Get())
    {
        // The limits go in before the value, so that the value is set against the new range and
        // not the slider's old one.
        look->SetMinValue(m_LookSensitivity.Range.Min);
        look->SetMaxValue(m_LookSensitivity.Range.Max);
        look->SetValueWithoutNotify(m_SensitivityOrginal);
    }
    if (Engine::UI::Toggle* analytics = m_ToggleAnalytics.Get())
        analytics->SetIsOnWithoutNotify(UserSettings::IsAnalyticsEnabled());
    ShowLanguage();
}

void OptionsView::OnClose()
{
    Gameplay::GameplayDirector* director = Director();
    // Needs both the director and the flag: a view that never paused the mission must not resume
    // it.
    if (director && m_Paused) director->Pause(false);
    m_Paused = false;
    SaveChanges();
    View::OnClose();
}

void OptionsView::SaveChanges()
{
    const bool map = Director() == nullptr;
    if (const Engine::UI::Slider* look = m_SliderLookSensitivity.Get(); look && look->Value() != m_SensitivityOrginal)
    {
        const float value = look->Value();
        UserSettings::SetLookSensitivity(InputModule::InputController::GetControlType(), value, map);
        m_SensitivityOrginal = value;
        // Sent after the value is stored, so a receiver that reads the user settings gets the new
        // one. The payload is a float inside std::any and has to be taken out as exactly that
        // type.
        Messages::Send(MessageID::Options::LookSensitivityChanged, this, std::any(value));
    }
    if (const Engine::UI::Slider* music = m_MusicVolume.Get(); music && music->Value() != m_VolumeOrginal)
    {
        const float value = music->Value();
        UserSettings::SetMusicVolume(value);
        m_VolumeOrginal = value;
        Messages::Send(MessageID::Options::MusicVolumeChanged, this, std::any(value));
    }
    if (QualityControl* quality = m_QualityControl.Get(); quality && quality->IsDirty())
    {
        const int level = quality->Quality();
        UserSettings::SetQualityLevel(level);
        // Has to come before the Show call below, which reads the level back from the engine.
        Engine::QualitySettings::SetQualityLevel(level, true);
        // A second closing without a change must not announce it again.
        quality->Show();
        // This payload is an EQualityLevel, not an int; std::any_cast to int would fail on it.
        Messages::Send(MessageID::Options::QualityChanged, this, std::any(static_cast<EQualityLevel>(level)));
    }
}

void OptionsView::ShowLanguage()
{
    // With no current language settings the button keeps its text, because WriteLanguage returns
    // on null.
    WriteLanguage(m_ButtonLanguage.Get(), Localization::LocalizationManager::Settings());
}

void OptionsView::OnBackClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    if (IsOpened()) Close();
}

void OptionsView::OnExitClicked()
{
    GUI::Frontend* frontend = Frontend();
    if (!frontend) return;
    frontend->PlayClickSound();
    // Leaving is offered only while a mission exists, and through a dialog, so this click alone
    // does not end it.
    if (Director()) frontend->ShowDialog<ExitGameView>();
}

void OptionsView::OnCloudClicked()
{
    GUI::Frontend* frontend = Frontend();
    if (!frontend) return;
    frontend->PlayClickSound();
    if (!frontend->Show<CloudSaveView>()) GameLog::Warning("OptionsView: the scene has no cloud-save view");
}

void OptionsView::OnUnstuckClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->Show<UnstuckView>();
}

void OptionsView::OnAnalyticsChanged(bool enabled)
{
    // Stored and passed to the running service at once, unlike the sliders, which wait for
    // SaveChanges. Without a service the choice is still stored.
    UserSettings::EnableAnalytics(enabled);
    if (Engine::IAnalyticsService* service = Engine::ServiceRegistry::Analytics())
        service->SetEventSubmissionEnabled(enabled);
}

// Lets the player hear the volume while dragging. Nothing is stored here; SaveChanges does that on
// closing.
void OptionsView::OnMusicVolumeChanged(float volume)
{
    if (Gameplay::AudioManager* audio = m_AudioManager.Get()) audio->OnMusicVolumeChanged(volume);
}

void OptionsView::OnLanguageClicked()
{
    // One language choice at a time: a second click while the routine still waits must not push
    // the view again.
    if (m_LanguageRoutine.IsRunning()) return;
    m_LanguageRoutine = StartRoutine(ChangeLanguageRoutine());
}

// Opens the language view, waits frame by frame until it closes, and then applies its selection.
// It runs as a routine so that the game goes on while the player chooses.
Engine::Routine OptionsView::ChangeLanguageRoutine()
{
    GUI::Frontend* frontend = Frontend();
    SelectLanguageView* view = frontend ? frontend->Push<SelectLanguageView>() : nullptr;
    if (!view)
    {
        GameLog::Warning("OptionsView: the scene has no language view");
        co_return;
    }
    // The wait spans many frames in which the view may be destroyed, so a Ref is held and tested
    // each time in place of the raw pointer.
    const Engine::Ref<SelectLanguageView> language(view);
    while (language && language->IsOpened())
        co_await Engine::NextFrame{};
    // A view that vanished gives no answer, and the language stays as it is.
    if (!language) co_return;
    const std::string chosen = language->SelectedLanguage();
    // Empty means that the player closed the view or picked nothing. Picking the language already
    // in use is skipped too, which saves a needless reload.
    if (!chosen.empty() && chosen != Localization::LocalizationManager::CurrentLanguageCode())
    {
        Localization::LocalizationManager::SetPreferredLanguage(chosen);
        // Fetched again, since the pointer from the start of the routine may be out of date after
        // the wait. The preferred language is set first, so that the reload works with the new
        // one.
        if (GUI::Frontend* f = Frontend()) f->ReloadLocalization();
        ShowLanguage();
    }
}

} // namespace Game::GUI
