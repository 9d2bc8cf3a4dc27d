#pragma once
// A mission goal placed under the objectives manager. Every objective has one state machine (inactive,
// active, completed, failed), an optional time limit, optional failure on an enemy alert or an alarm,
// an optional event presentation (a message and its own music), a marker effect at its position, a
// radar marker, a target for the path guide and the HUD's descriptions. The kinds only decide when an
// objective completes or fails. Scenes activate objectives (an objective sequence or a binding); the
// HUD, the radar, the path guide and the analytics react to the messages objectives send.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIEvent.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
class SceneTemplate;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{
class GameplayDirector;
class GameplayEffect;
} // namespace Game::Gameplay

namespace Game::Gameplay::Objectives
{

class GameplayObjective : public BaseBehaviour, public GUI::IRadarItem
{
public:
    enum class EState : int
    {
        Inactive = 0,
        Active = 1,
        Completed = 2,
        Failed = 3,
    };

    /// Text put before the description of an optional objective.
    static constexpr int OPTIONAL_TEXT = 9108;
    /// Title of an event objective's message; its content is this plus the state.
    static constexpr int EVENT_TITLE_TEXT = 9117;

    GameplayObjective();
    ~GameplayObjective() override = 0;
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    void OnDestroyed() override;

    // ---- lifecycle ----
    /// Called once by the objectives manager: inactive, own object off, its objects as before it runs.
    void Initialize(GameplayDirector* director);
    /// Starts the objective; ignored while it is active.
    void Activate();
    /// Stores the change callback, then starts it.
    void Activate(std::function<void()> changed);
    void Complete();
    void Fail();
    void Deactivate();
    /// Back to inactive and not completed, for scenes.
    void ResetState();
    /// Whether the objective still applies (a tutorial step the profile has done does not).
    bool IsValid() { return OnIsValid(); }
    /// Raises Changed; kinds with progress call it when their progress moves.
    void OnChanged() { m_Change.Invoke(); }

    // ---- what the HUD, the radar and the path guide read ----
    EState State() const { return m_State; }
    bool IsCompleted() const { return m_IsCompleted; }
    GameplayDirector* Director() const { return m_GameplayDirector.Get(); }
    float RemainingTime() const { return m_TimeLimit > 0 ? m_DurationTimer : 0; }
    virtual std::string GetShortDescription();
    int ShortDecription() const { return m_ShortDescription; }
    int LongDescription() const { return m_LongDescription; }
    bool HideNotification() const { return m_HideNotification; }
    bool EnablePathNavigation() const { return m_EnablePathNavigation; }
    /// The path guide's target, or null for the objective itself.
    Engine::SceneObject* PathNavigationTarget() const { return m_PathNavigationTarget.Get(); }
    const std::vector<Engine::AssetRef<Engine::Sprite>>& TextIcons() const { return m_TextIcons; }
    virtual GUI::ERadarItemType RadarItemType() const { return GUI::ERadarItemType::Objective; }
    virtual Engine::Vector3 GetNavigationPosition() const { return Position(); }
    virtual Engine::Transform* GetNavigationTarget() const;
    /// The marker effect in use, or null.
    GameplayEffect* Effect() const { return m_Effect.Get(); }

    Engine::UI::UIEvent<>& Started() { return m_Started; }
    Engine::UI::UIEvent<>& Completed() { return m_Completed; }
    Engine::UI::UIEvent<>& Failed() { return m_Failed; }
    Engine::UI::UIEvent<>& Changed() { return m_Change; }

    // ---- radar item ----
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    Engine::Transform* GetPosition(GUI::ERadarItemType) const override { return GetNavigationTarget(); }
    bool CanDisplay(GUI::ERadarItemType) const override { return m_EnableNavigation; }
    bool ShowOffScreen(GUI::ERadarItemType) const override { return m_ShowOffScreen; }

    // ---- set-up in code (scene files set the fields) ----
    void SetFailOnAlert(bool fail) { m_FailOnAlert = fail; }
    void SetIsEvent(bool isEvent) { m_IsEvent = isEvent; }
    void SetIsOptional(bool optional) { m_IsOptional = optional; }
    void SetTimeLimit(float seconds) { m_TimeLimit = seconds; }
    void SetShortDescription(int textID) { m_ShortDescription = textID; }
    void SetHideNotification(bool hide) { m_HideNotification = hide; }
    void SetShortDescriptionParams(std::vector<int> textIDs)
    {
        m_ShortDecsriptionParams = std::move(textIDs);
    }
    void AddObjectToActivate(Engine::SceneObject* o) { m_ObjectsToActivate.emplace_back(o); }
    void AddObjectToDeactivate(Engine::SceneObject* o) { m_ObjectsToDeactivate.emplace_back(o); }
    void SetEnableNavigation(bool enable) { m_EnableNavigation = enable; }
    void SetNavigationTarget(Engine::SceneObject* target) { m_NavigationTarget.Set(target); }
    void SetEffectOffset(Engine::Vector3 offset) { m_EffectOffset = offset; }
    void SetHideEffect(bool hide) { m_HideEffect = hide; }

protected:
    virtual void OnInitialized() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnCompleted() {}
    virtual void OnReset() {}
    virtual void OnUpdate(float dt) { (void)dt; }
    virtual bool OnIsValid() { return true; }
    virtual void OnTimeIsUp() { Fail(); }

    /// The short description's own text: its identifier's text with its parameters put in.
    std::string BaseShortDescription() const;
    /// The optional prefix put before a text, when the objective is optional.
    std::string WithOptionalPrefix(std::string text) const;
    bool IsOptional() const { return m_IsOptional; }
    bool HasNavigationTarget() const { return m_NavigationTarget.Get() != nullptr; }

    int m_ShortDescription = 0;
    std::vector<std::string> m_TextParams;

private:
    void SetState(EState state);
    void ShowEventMessage();
    void StopEventMusic();
    void SwitchObjects(bool active);
    void TakeEffect();
    void ReturnEffect();
    void OnAlert(Engine::Object* sender, const std::any& param);
    void UnsubscribeAlerts();

    bool m_FailOnAlert = false;
    bool m_IsEvent = false;
    Engine::AssetRef<Engine::AudioClip> m_EventMusic;
    bool m_IsOptional = false;
    float m_TimeLimit = 0;
    std::vector<Engine::AssetRef<Engine::Sprite>> m_TextIcons;
    std::vector<int> m_ShortDecsriptionParams;
    int m_LongDescription = 0;
    bool m_HideNotification = false;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ObjectsToActivate;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ObjectsToDeactivate;
    bool m_HideEffect = false;
    Engine::AssetRef<Engine::SceneTemplate> m_EffectOverride;
    Engine::Vector3 m_EffectOffset;
    bool m_EnableNavigation = false;
    Engine::ObjectRef<Engine::SceneObject> m_NavigationTarget;
    bool m_ShowOffScreen = true;
    bool m_EnablePathNavigation = false;
    Engine::ObjectRef<Engine::SceneObject> m_PathNavigationTarget;
    bool m_HideGizmo = false;

    EState m_State = EState::Inactive;
    bool m_IsCompleted = false;
    Engine::Ref<GameplayDirector> m_GameplayDirector;
    float m_DurationTimer = 0;
    Engine::Ref<GameplayEffect> m_Effect;
    Engine::Ref<GameplayEffect> m_EffectOverrideTemplate;
    std::function<void()> m_ObjectiveChanged;
    bool m_AlertsSubscribed = false;
    Engine::UI::UIEvent<> m_Started;
    Engine::UI::UIEvent<> m_Completed;
    Engine::UI::UIEvent<> m_Failed;
    Engine::UI::UIEvent<> m_Change;
};

} // namespace Game::Gameplay::Objectives
