#pragma once
// The mission's current objectives on the HUD, one pooled row each: a new objective waits in a queue
// and appears 1.5 s after the one before it (the first 0.1 s after its activation); a completed one
// gets its check mark, stays a second and fades out; a failed one fades out at once.
#include <any>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Engine::UI
{
class CanvasGroup;
class Image;
class Text;
class TransformTween;
class VerticalLayoutGroup;
} // namespace Engine::UI
namespace Game::Gameplay::Objectives
{
class GameplayObjective;
}

namespace Game::GUI
{

class TextComposer;

/// One row: a check box with its mark and the objective's short description.
class HUDObjectiveListControlItem : public BaseBehaviour
{
public:
    /// Alpha per second of a fade.
    static constexpr float FADE_SPEED = 5;

    void Initialize();
    void OnFrame(float dt) override;
    void OnDestroyed() override;

    Gameplay::Objectives::GameplayObjective* Objective() const { return m_Objective.Get(); }
    /// Listens to the objective's changes (and no longer to the previous one's).
    void SetObjective(Gameplay::Objectives::GameplayObjective* objective);
    bool IsActive() const { return m_IsActive; }
    void SetIsActivate(bool isActive);
    void Show();
    void SetObjectiveText();
    void MarkAsCompleted();
    /// Fades out after `delay` seconds (at once for a negative delay).
    void Hide(float delay);

    float FadeTimer() const { return m_FadeTimer; }
    Engine::UI::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    Engine::UI::Image* ImageCheckMark() const { return m_ImageCheckMark.Get(); }
    GUI::TextComposer* Composer() const { return m_TextComposer.Get(); }

private:
    void OnObjectiveChanged() { SetObjectiveText(); }

    Engine::Ref<Engine::UI::Image> m_ImageCheckBox;
    Engine::Ref<Engine::UI::Image> m_ImageCheckMark;
    Engine::Ref<GUI::TextComposer> m_TextComposer;
    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Gameplay::Objectives::GameplayObjective> m_Objective;
    std::vector<Engine::Ref<Engine::UI::TransformTween>> m_TweenActivated;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    float m_TargetValue = 0;
    float m_FadeTimer = 0;
    bool m_IsActive = false;
};

class HUDObjectives : public HUDControl
{
public:
    /// Seconds between two rows appearing.
    static constexpr float SCHEDULE_INTERVAL = 1.5f;
    /// Seconds from an activation to its row when nothing is scheduled.
    static constexpr float FIRST_DELAY = 0.1f;
    /// Seconds a completed row stays before fading.
    static constexpr float COMPLETED_HOLD = 1;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;

    /// The active row showing the objective, else its queued row, else none.
    HUDObjectiveListControlItem*
    GetListControlItem(const Gameplay::Objectives::GameplayObjective* objective) const;
    HUDObjectiveListControlItem* GetOrCreateListItemControl();
    HUDObjectiveListControlItem* CreateListItemControl();
    void PreCreateControls(int count);

    const std::vector<Engine::Ref<HUDObjectiveListControlItem>>& Controls() const { return m_Controls; }
    const std::vector<Engine::Ref<HUDObjectiveListControlItem>>& Queue() const { return m_Queue; }
    float ScheduleTimer() const { return m_ScheduleTimer; }

private:
    void Subscribe(bool on);
    bool IsQueued(const HUDObjectiveListControlItem* row) const;
    void Dequeue(const HUDObjectiveListControlItem* row);
    void Play(const Engine::AssetRef<Engine::AudioClip>& clip) const;
    void OnObjectiveActivated(Engine::Object* sender, const std::any&);
    void OnObjectiveFinished(Engine::Object* sender, const std::any&);
    void OnObjectiveFailed(Engine::Object* sender, const std::any&);

    Engine::AssetRef<Engine::AudioClip> m_NewObjectiveSound;
    Engine::AssetRef<Engine::AudioClip> m_ObjectiveCompletedSound;
    std::vector<Engine::Ref<HUDObjectiveListControlItem>> m_Controls;
    Engine::Ref<Engine::UI::VerticalLayoutGroup> m_ListParent;
    Engine::Ref<HUDObjectiveListControlItem> m_ListItemTemplate;
    float m_ScheduleTimer = 0;
    std::vector<Engine::Ref<HUDObjectiveListControlItem>> m_Queue;
    bool m_IsSubscribed = false;
};

} // namespace Game::GUI
