/*
 * Boots the game as a routine that can pause for the player. It loads the language, initialises
 * the scene objects, waits for the legal and analytics dialogs and the online services, then makes
 * the profile, settings, message bus and scene manager, and finally loads the tutorial or the city
 * map. Later steps rely on earlier ones, and a fatal fault ends the routine on the spot. The
 * profile lives outside the scene object, so it survives the change to the next scene.
 */
#include "game/Scenes/StartScene.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/services/Analytics.h"
#include "engine/services/OnlineServices.h"
#include "engine/services/ServiceRegistry.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/ProgressBarControl.h"
#include "game/GUI/StartScreen.h"
#include "game/GUI/Views/AnalyticsConsentView.h"
#include "game/GUI/Views/LegalView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"

namespace Game
{

NJ_REGISTER_TYPE(StartScene, "Game.StartScene", BaseBehaviour);

namespace
{
// The function-local static is created on first use and owns the profile until ReleaseProfile or
// the end of the process. Pointers handed out by Profile() do not keep it alive.
std::unique_ptr<User::User>& ProfileSlot()
{
    static std::unique_ptr<User::User> profile;
    return profile;
}

// Copies the stored consent to the analytics service; without a service nothing happens.
void SwitchEventSubmission()
{
    if (Engine::IAnalyticsService* service = Engine::ServiceRegistry::Analytics())
        service->SetEventSubmissionEnabled(UserSettings::IsAnalyticsEnabled());
}
} // namespace

User::User* StartScene::Profile() { return ProfileSlot().get(); }

void StartScene::ReleaseProfile() { ProfileSlot().reset(); }

void StartScene::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_ProgressBar); }

void StartScene::Awake()
{
    Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP);
    // The game's own log lines are silent in use; the host's trace is a separate channel.
    GameLog::SetEnabled(false);
    if (GUI::ProgressBarControl* bar = m_ProgressBar.Get()) bar->GetSceneObject()->SetActive(true);
}

// The scene starts itself here with no scene data, which Initialize does not read.
void StartScene::OnFirstRun() { Initialize(nullptr); }

void StartScene::Initialize(const SceneData*)
{
    m_ProgressBar.Set(GetComponentInChildren<GUI::ProgressBarControl>(true));
    if (GUI::ProgressBarControl* bar = m_ProgressBar.Get()) bar->GetSceneObject()->SetActive(false);
    // A second call while the routine runs, or after it has finished, must not start the boot
    // again.
    if (m_IsInitialized || m_Routine.IsRunning()) return;
    m_Routine = StartRoutine(InitializeRoutine());
}

void StartScene::Deinitialize() { m_SceneObjects.DeinitializeAll(); }

void StartScene::SetProgress(float progress)
{
    if (GUI::ProgressBarControl* bar = m_ProgressBar.Get(); bar && bar->IsActiveAndEnabled())
        bar->SetProgress(progress);
}

Engine::Routine StartScene::InitializeRoutine()
{
    // Comes first because the bar's caption is looked up in the loaded language just below.
    Localization::LocalizationManager::LoadSystemLanguage();

    if (GUI::ProgressBarControl* bar = m_ProgressBar.Get())
    {
        bar->SetText(Localization::LocalizationManager::GetText(CAPTION_TEXT_ID));
        bar->GetSceneObject()->SetActive(true);
        bar->SetProgress(0);
    }

    m_StartScreen.Reset(GetComponentInChildren<GUI::StartScreen>());
    GUI::Frontend* frontend = m_StartScreen ? m_StartScreen->Frontend() : nullptr;

    m_SceneObjects.Clear();
    m_SceneObjects.Gather(GetSceneObject());
    // Initialises the objects in gathered order, with no filtering or sorting by priority. The
    // dialogs below need the frontend that this step may bring up.
    m_SceneObjects.InitializeAll(this);
    // The screen learns its frontend while the frontend initialises.
    if (!frontend && m_StartScreen) frontend = m_StartScreen->Frontend();

    // Skipped once the terms have been accepted. The wait holds a tracked reference instead of a
    // raw pointer, because the view can be destroyed between frames; the stored setting then
    // decides. The same holds if the dialog could not be shown.
    if (!UserSettings::GetIsLegelAccepted())
    {
        GUI::LegalView* legal = frontend ? frontend->ShowDialog<GUI::LegalView>() : nullptr;
        Engine::Ref<GUI::LegalView> legalRef(legal);
        // Named awaiters: temporaries holding captures inside co_await are not safe with this compiler.
        const Engine::WaitUntil accepted{[legalRef]
                                         {
                                             GUI::LegalView* view = legalRef.Get();
                                             return view ? view->IsAccepted()
                                                         : UserSettings::GetIsLegelAccepted();
                                         }};
        // Names the current wait while the routine is suspended and is emptied once it continues.
        m_WaitingFor = "the legal terms to be accepted";
        co_await accepted;
        m_WaitingFor = "";
    }

    // A player who was asked before gets the stored choice applied at once. Otherwise the routine
    // waits while the dialog is open or, without a dialog, until the offer is recorded, and
    // applies the choice only after that.
    if (UserSettings::GetWasAnalyticsOffered())
        SwitchEventSubmission();
    else
    {
        GUI::AnalyticsConsentView* consent =
            frontend ? frontend->ShowDialog<GUI::AnalyticsConsentView>() : nullptr;
        Engine::Ref<GUI::AnalyticsConsentView> consentRef(consent);
        const Engine::WaitWhile answered{[consentRef]
                                         {
                                             GUI::AnalyticsConsentView* view = consentRef.Get();
                                             return view ? view->IsOpened()
                                                         : !UserSettings::GetWasAnalyticsOffered();
                                         }};
        m_WaitingFor = "the analytics consent to be answered";
        co_await answered;
        m_WaitingFor = "";
        SwitchEventSubmission();
    }

    if (Engine::IOnlineServices* online = Engine::ServiceRegistry::OnlineServices())
    {
        online->StartAsync({});
        // The service is fetched anew on each poll, so one that disappears during the wait counts
        // as finished and does not hold up the boot.
        const Engine::WaitUntil started{[]
                                        {
                                            Engine::IOnlineServices* s =
                                                Engine::ServiceRegistry::OnlineServices();
                                            return !s || s->IsFinished();
                                        }};
        m_WaitingFor = "the online services to start";
        co_await started;
        m_WaitingFor = "";
    }

    Engine::Screen::SetTargetFrameRate(Settings::GameSettings::TARGET_FPS);

    try
    {
        // The new profile is fully built before it replaces the one in the slot, so if the
        // constructor throws, the slot keeps what it held.
        ProfileSlot() = std::make_unique<User::User>();
    }
    catch (const std::exception& e)
    {
        FatalFault::Raise(std::string("StartScene: the player profile cannot be made: ") + e.what());
        co_return;
    }
    // A plain pointer into the slot, which remains the owner.
    m_UserInfo = ProfileSlot().get();

    // The settings must be loaded before the scene manager is requested, since its template is
    // named there. The bar moves in fixed steps: 0.25 after the services, 0.5 with the manager, 1
    // once the quality level is settled.
    Settings::SettingsManager::Initialize();
    Marketing::AdsManager::Initialize(true);
    Messages::Initialize();
    SetProgress(0.25f);

    m_SceneManager = SceneManager::GetOrCreateInstance();
    if (!m_SceneManager)
    {
        FatalFault::Raise("StartScene: no scene manager can be made");
        co_return;
    }
    SetProgress(0.5f);

    SettleQualityLevel();
    SetProgress(1);
    if (GUI::ProgressBarControl* bar = m_ProgressBar.Get()) bar->GetSceneObject()->SetActive(false);
    m_IsInitialized = true;

    // An unfinished tutorial sends the player there; once it is finished, every start goes to the
    // city map.
    const char* next = m_UserInfo->Missions().IsMissionFinished(Settings::MissionSettings::Tutorial)
                           ? Settings::MissionSettings::CityMap
                           : Settings::MissionSettings::Tutorial;
    auto* mission = Settings::SettingsManager::GetSettings<Settings::MissionSettings>(next);
    if (!mission)
    {
        FatalFault::Raise(std::string("StartScene: no mission settings '") + next + "'");
        co_return;
    }
    // There is no difficulty, daily mission or previous mission to pass on at start-up.
    m_SceneManager->LoadScene(mission, nullptr, false, m_UserInfo, nullptr, nullptr, false, false);
}

// A stored level of 0 or more is applied as it is: a stored 2 sets level 2 and returns. A negative
// value means nothing is stored, so level 0 is used. That 0 is saved only for an API level below
// the limit or a low-memory device; on other devices the setting is left as it was, and the next
// start comes through here again.
void StartScene::SettleQualityLevel()
{
    const int stored = UserSettings::GetQualityLevel();
    if (stored >= 0)
    {
        Engine::QualitySettings::SetQualityLevel(stored, true);
        return;
    }
    if (Engine::QualitySettings::GetQualityLevel() != 0) Engine::QualitySettings::SetQualityLevel(0, true);
    if (AndroidUtils::GetAPILevel() < API_LEVEL_LOW_QUALITY || SystemUtils::IsLowMemoryDevice())
        UserSettings::SetQualityLevel(0);
}

} // namespace Game
