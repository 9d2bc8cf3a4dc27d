/*
 * Runs the state machine behind mission objectives and ties each change of state to its marker
 * effect, radar item, messages and callback. Initialize comes first, because it stores the
 * director through which effects and music are reached. Activate then enters Active and calls the
 * kind's hook, and OnFrame drives the kind and the time limit until something calls Complete or
 * Fail. Both of those pass briefly through their own state and end in Deactivate, so a finished
 * objective rests in Inactive and only m_IsCompleted remembers a success.
 */
#include "game/Gameplay/Objectives/GameplayObjective.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Utils/Format.h"

namespace Game::Gameplay::Objectives
{

NJ_REGISTER_TYPE(GameplayObjective, "Game.Gameplay.Objectives.GameplayObjective", BaseBehaviour);
// Activate is overloaded, so the cast picks the version without arguments; the bare member address
// would be ambiguous here.
NJ_REGISTER_OPERATION(GameplayObjective, "Activate",
                      static_cast<void (GameplayObjective::*)()>(&GameplayObjective::Activate));
NJ_REGISTER_OPERATION(GameplayObjective, "ResetState", &GameplayObjective::ResetState);

GameplayObjective::GameplayObjective() { m_TextParams.reserve(2); }

// The destructor is pure virtual, which keeps the class abstract, but derived destructors still
// call it, so it needs this definition to link.
GameplayObjective::~GameplayObjective() = default;

// Lists the set-up fields only. Running state such as m_State, m_DurationTimer and m_Effect stays
// out and is built up by Initialize and Activate.
void GameplayObjective::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_FailOnAlert);
    NJ_FIELD(v, m_IsEvent);
    NJ_FIELD(v, m_EventMusic);
    NJ_FIELD(v, m_IsOptional);
    NJ_FIELD(v, m_TimeLimit);
    NJ_FIELD(v, m_TextIcons);
    NJ_FIELD(v, m_ShortDescription);
    NJ_FIELD(v, m_ShortDecsriptionParams);
    NJ_FIELD(v, m_LongDescription);
    NJ_FIELD(v, m_HideNotification);
    NJ_FIELD(v, m_ObjectsToActivate);
    NJ_FIELD(v, m_ObjectsToDeactivate);
    NJ_FIELD(v, m_HideEffect);
    NJ_FIELD(v, m_EffectOverride);
    NJ_FIELD(v, m_EffectOffset);
    NJ_FIELD(v, m_EnableNavigation);
    NJ_FIELD(v, m_NavigationTarget);
    NJ_FIELD(v, m_ShowOffScreen);
    NJ_FIELD(v, m_EnablePathNavigation);
    NJ_FIELD(v, m_PathNavigationTarget);
    NJ_FIELD(v, m_HideGizmo);
}

void GameplayObjective::Initialize(GameplayDirector* director)
{
    m_GameplayDirector.Reset(director);
    // Does nothing on a fresh objective, which already starts as Inactive; on one that was running
    // it takes down the marker and the radar item.
    SetState(EState::Inactive);
    m_IsCompleted = false;
    OnReset();
    SwitchObjects(false);
    if (!m_EffectOverride.IsEmpty() && director)
        if (EffectManager* effects = director->GetEffectManager())
            m_EffectOverrideTemplate.Reset(effects->RegisterEffect(m_EffectOverride));
    // The hook runs before the own object is switched off and after the director and the effect
    // template are in place, so a kind can use them there.
    OnInitialized();
    SetActive(false);
    m_DurationTimer = 0;
}

// A finished objective is back in Inactive, so it can be started again; only a running one ignores
// the call.
void GameplayObjective::Activate()
{
    if (m_State == EState::Active) return;
    SetActive(true);
    // A limit of 30 starts the countdown at 30. Zero or a negative limit means no limit: the timer
    // stays at 0 and OnFrame skips the time check.
    m_DurationTimer = m_TimeLimit > 0 ? m_TimeLimit : 0;
    SetState(EState::Active);
    OnActivated();
    // A kind whose condition already holds finished inside its hook: the rest would switch objects
    // and music on for an objective that is over, and leave it listening to alerts.
    if (m_State != EState::Active) return;
    SwitchObjects(true);
    if (m_IsEvent)
    {
        ShowEventMessage();
        if (GameplayDirector* director = Director())
            if (AudioManager* audio = director->GetAudioManager()) audio->StartEvent(m_EventMusic.Shared());
    }
    // Comes after the hook and its state check, so only an objective that is still running
    // listens. The flag keeps a later start from subscribing twice.
    if (m_FailOnAlert && !m_AlertsSubscribed)
    {
        m_AlertsSubscribed = true;
        Messages::Subscribe(MessageID::Enemy::Alerted, this, &GameplayObjective::OnAlert);
        Messages::Subscribe(MessageID::Security::Alarmed, this, &GameplayObjective::OnAlert);
    }
}

// The callback is stored first so that it hears the change to Active. It is kept after the
// objective ends, and it is replaced even when the objective is already active and the start
// itself is ignored.
void GameplayObjective::Activate(std::function<void()> changed)
{
    m_ObjectiveChanged = std::move(changed);
    Activate();
}

// The change callback runs twice on the way out, first for Completed and then for Inactive from
// Deactivate.
void GameplayObjective::Complete()
{
    OnCompleted();
    SetState(EState::Completed);
    SetActive(false);
    if (m_IsEvent)
    {
        // Must come before Deactivate, because the message content is worked out from the current
        // state and Inactive has no text.
        ShowEventMessage();
        StopEventMusic();
    }
    Deactivate();
    // Set after the handlers above have run, so on a first completion they still read
    // IsCompleted() as false and have to look at State() instead.
    m_IsCompleted = true;
}

// Follows the same path as Complete but leaves m_IsCompleted alone. The Failed event is raised
// here, after SetState has sent its messages and run the change callback.
void GameplayObjective::Fail()
{
    SetState(EState::Failed);
    SetActive(false);
    m_Failed.Invoke();
    if (m_IsEvent)
    {
        ShowEventMessage();
        StopEventMusic();
    }
    Deactivate();
}

// Shared end of Complete and Fail, also callable on its own to stop an objective without a result.
// OnDeactivated already sees Inactive as the state.
void GameplayObjective::Deactivate()
{
    SetState(EState::Inactive);
    OnDeactivated();
    SetActive(false);
    m_DurationTimer = 0;
    if (m_IsEvent) StopEventMusic();
    if (m_FailOnAlert) UnsubscribeAlerts();
}

// Writes the state directly instead of through SetState, so no message, radar change or change
// callback follows. Kinds put back their own progress in OnReset.
void GameplayObjective::ResetState()
{
    m_State = EState::Inactive;
    m_IsCompleted = false;
    OnReset();
}

void GameplayObjective::OnFrame(float dt)
{
    if (m_State != EState::Active) return;
    if (m_DurationTimer > 0) m_DurationTimer -= dt;
    // The marker is moved each frame so that it follows an objective whose position changes.
    if (GameplayEffect* effect = m_Effect.Get())
        effect->SetPosition(GetNavigationPosition() + m_EffectOffset);
    OnUpdate(dt);
    if (m_State != EState::Active) return; // the kind finished it this frame
    // Checked after OnUpdate, so a kind that completes in the very frame its time runs out still
    // succeeds. An OnTimeIsUp override that leaves the objective active is called again on the
    // next frame, since the timer stays at 0.
    if (m_TimeLimit > 0 && m_DurationTimer <= 0)
    {
        m_DurationTimer = 0;
        OnTimeIsUp();
    }
}

void GameplayObjective::OnDestroyed()
{
    UnsubscribeAlerts();
    ReturnEffect();
}

// Falls back to the objective's own transform when no target is set, and gives null only when
// there is no scene object either.
Engine::Transform* GameplayObjective::GetNavigationTarget() const
{
    if (Engine::SceneObject* target = m_NavigationTarget.Get()) return &target->GetTransform();
    Engine::SceneObject* own = GetSceneObject();
    return own ? &own->GetTransform() : nullptr;
}

std::string GameplayObjective::BaseShortDescription() const
{
    std::string text = Localization::LocalizationManager::GetText(m_ShortDescription);
    if (m_ShortDecsriptionParams.empty()) return text;
    std::vector<std::string> texts;
    for (int id : m_ShortDecsriptionParams)
        texts.push_back(Localization::LocalizationManager::GetText(id));
    std::vector<Game::Utils::FormatArg> args(texts.begin(), texts.end());
    return Game::Utils::FormatComposite(text, args);
}

std::string GameplayObjective::WithOptionalPrefix(std::string text) const
{
    if (!m_IsOptional) return text;
    return Localization::LocalizationManager::GetText(OPTIONAL_TEXT) + " " + text;
}

// Unlike BaseShortDescription, the optional prefix is added before formatting, so it passes
// through the formatter too. Without parameters the text is returned unformatted.
std::string GameplayObjective::GetShortDescription()
{
    std::string text = WithOptionalPrefix(Localization::LocalizationManager::GetText(m_ShortDescription));
    if (m_ShortDecsriptionParams.empty()) return text;
    std::vector<std::string> texts;
    for (int id : m_ShortDecsriptionParams)
        texts.push_back(Localization::LocalizationManager::GetText(id));
    std::vector<Game::Utils::FormatArg> args(texts.begin(), texts.end());
    return Game::Utils::FormatComposite(text, args);
}

// Setting the current state again is ignored, so messages and effects fire once per change.
// m_State is written before anything is sent, so handlers that ask for State() get the new value.
void GameplayObjective::SetState(EState state)
{
    if (state == m_State) return;
    m_State = state;
    // Receivers must read this std::any back as GUI::ERadarItemType, the exact type stored.
    // RadarItemType is virtual, so a kind can choose another marker.
    const std::any radarType(RadarItemType());
    switch (state)
    {
    case EState::Inactive:
        ReturnEffect();
        Messages::Send(MessageID::Objective::Deactivated, this);
        Messages::Send(MessageID::HUD::RadarHideItem, this, radarType);
        break;
    case EState::Active:
        TakeEffect();
        m_Started.Invoke();
        Messages::Send(MessageID::Objective::Active, this);
        Messages::Send(MessageID::HUD::RadarShowItem, this, radarType);
        break;
    case EState::Completed:
        Messages::Send(MessageID::Objective::Completed, this);
        Messages::Send(MessageID::HUD::RadarHideItem, this, radarType);
        m_Completed.Invoke();
        break;
    case EState::Failed:
        Messages::Send(MessageID::Objective::Failed, this);
        Messages::Send(MessageID::HUD::RadarHideItem, this, radarType);
        break;
    }
    // Runs last, when the marker, the messages and the radar already reflect the new state.
    if (m_ObjectiveChanged) m_ObjectiveChanged();
}

void GameplayObjective::ShowEventMessage()
{
    Messages::DataContainer& payload = Messages::Container();
    payload.Clear();
    payload.SetValue(Messages::DataContainer::Title, EVENT_TITLE_TEXT);
    // With the title at 9117, the content becomes 9118 for Active, 9119 for Completed and 9120 for
    // Failed. Inactive gives 0, so callers show the message before Deactivate.
    const bool shown = m_State == EState::Active || m_State == EState::Completed || m_State == EState::Failed;
    payload.SetValue(Messages::DataContainer::Conent,
                     shown ? EVENT_TITLE_TEXT + static_cast<int>(m_State) : 0);
    Messages::Send(MessageID::Game::ShowMessage, this, &payload);
}

void GameplayObjective::StopEventMusic()
{
    if (GameplayDirector* director = Director())
        if (AudioManager* audio = director->GetAudioManager()) audio->StopEvent();
}

// Called with false by Initialize and with true by Activate. Nothing switches the objects back
// when the objective ends, so they keep their new state. An object in both lists follows the
// second one.
void GameplayObjective::SwitchObjects(bool active)
{
    for (const auto& o : m_ObjectsToActivate)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(active);
    for (const auto& o : m_ObjectsToDeactivate)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(!active);
}

void GameplayObjective::TakeEffect()
{
    // An effect still held is kept, so one objective never takes two markers.
    if (m_HideEffect || m_Effect.Get()) return;
    GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (!effects) return;
    GameplayEffect* effectTemplate = m_EffectOverrideTemplate.Get();
    if (!effectTemplate) effectTemplate = effects->ObjectiveEffect();
    if (!effectTemplate) return;
    effects->RegisterEffect(effectTemplate); // the default marker's pool is made on first use
    GameplayEffect* effect = effects->GetEffect(effectTemplate);
    if (!effect) return;
    m_Effect.Reset(effect);
    effect->Activate(GetNavigationPosition() + m_EffectOffset, nullptr, 0, {});
}

void GameplayObjective::ReturnEffect()
{
    if (GameplayEffect* effect = m_Effect.Get()) effect->Deactivate();
    m_Effect.Reset();
}

void GameplayObjective::OnAlert(Engine::Object*, const std::any&)
{
    if (m_State == EState::Active) Fail();
}

// Reached from both Deactivate and OnDestroyed; the flag makes the second call do nothing.
void GameplayObjective::UnsubscribeAlerts()
{
    if (!m_AlertsSubscribed) return;
    m_AlertsSubscribed = false;
    Messages::Unsubscribe(MessageID::Enemy::Alerted, this, &GameplayObjective::OnAlert);
    Messages::Unsubscribe(MessageID::Security::Alarmed, this, &GameplayObjective::OnAlert);
}

} // namespace Game::Gameplay::Objectives
