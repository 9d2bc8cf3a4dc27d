/*
 * Shows the mission's objectives as a list of rows that appear one at a time and fade out when
 * finished. An activation message binds the objective to a free row and queues it; OnUpdate shows
 * the front of the queue each time the schedule timer runs out. Completion or failure takes the
 * row out of the queue and, if it was on screen, starts its fade, after which the row releases its
 * objective and can be used again. A row is therefore free only when it is both inactive and not
 * queued, and code that hands out rows must test both.
 */
#include "game/GUI/HUD/HUDObjectives.h"

#include <algorithm>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Tween.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/TextComposer.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDObjectiveListControlItem, "Game.GUI.HUDObjectiveListControlItem", BaseBehaviour);
NJ_REGISTER_TYPE(HUDObjectives, "Game.GUI.HUDObjectives", HUDControl);

using Gameplay::Objectives::GameplayObjective;

// ---- a row ----

void HUDObjectiveListControlItem::Initialize()
{
    m_ImageCheckBox.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageCheckBox", true));
    Engine::SceneObject* box = m_ImageCheckBox.Get() ? m_ImageCheckBox->GetSceneObject() : nullptr;
    // The mark is looked for beneath the check box, so a row without a box has no mark either.
    Engine::SceneObject* mark = box ? box->FindDescendant("ImageCheckMark") : nullptr;
    m_ImageCheckMark.Reset(mark ? mark->GetComponent<Engine::UI::Image>() : nullptr);
    Engine::SceneObject* self = GetSceneObject();
    m_TextComposer.Reset(self->GetComponentInChildren<TextComposer>(true));
    m_Text.Reset(self->GetComponentInChildren<Engine::UI::Text>(true));
    m_TweenActivated.clear();
    for (Engine::UI::TransformTween* tween : self->GetComponents<Engine::UI::TransformTween>())
        m_TweenActivated.emplace_back(tween);
    m_CanvasGroup.Reset(GetComponent<Engine::UI::CanvasGroup>());
    // The composer is initialized before SetIsActivate(false), which already calls Clean on it.
    // That last call leaves the row free: no objective, no text, object off.
    if (TextComposer* composer = m_TextComposer.Get()) composer->Initialize();
    SetIsActivate(false);
}

// Takes the listener off the objective, which may outlive the row and would otherwise call into a
// destroyed object.
void HUDObjectiveListControlItem::OnDestroyed() { SetObjective(nullptr); }

void HUDObjectiveListControlItem::SetObjective(GameplayObjective* objective)
{
    // Setting the same objective again must not add a second listener.
    if (m_Objective.Get() == objective) return;
    // A destroyed objective took its listeners with it.
    if (GameplayObjective* old = m_Objective.Get())
        old->Changed().RemoveListener(this, &HUDObjectiveListControlItem::OnObjectiveChanged);
    m_Objective.Reset(objective);
    if (objective) objective->Changed().AddListener(this, &HUDObjectiveListControlItem::OnObjectiveChanged);
}

// Jumps straight to the end state: alpha is set without a fade and a running fade is cancelled.
// Switching off also releases the objective and empties the text, which makes the row reusable.
void HUDObjectiveListControlItem::SetIsActivate(bool isActive)
{
    m_IsActive = isActive;
    m_TargetValue = isActive ? 1.0f : 0.0f;
    if (!isActive)
    {
        SetObjective(nullptr);
        if (TextComposer* composer = m_TextComposer.Get())
            composer->Clean();
        else if (Engine::UI::Text* text = m_Text.Get())
            text->SetString({});
    }
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(m_TargetValue);
    m_FadeTimer = 0;
    GetSceneObject()->SetActive(isActive);
    // The tweens begin after the object has been switched on, so they start on an active row.
    if (isActive)
        for (const Engine::Ref<Engine::UI::TransformTween>& tween : m_TweenActivated)
            if (Engine::UI::TransformTween* t = tween.Get()) t->Begin();
}

void HUDObjectiveListControlItem::Show()
{
    SetIsActivate(true);
    SetObjectiveText();
    const GameplayObjective* objective = m_Objective.Get();
    // Set on every show because a reused row may still carry the mark of its previous objective.
    // An objective completed before its row appears is shown ticked.
    if (Engine::UI::Image* mark = m_ImageCheckMark.Get())
        mark->GetSceneObject()->SetActive(objective &&
                                          objective->State() == GameplayObjective::EState::Completed);
}

void HUDObjectiveListControlItem::SetObjectiveText()
{
    GameplayObjective* objective = m_Objective.Get();
    if (!objective) return;
    const std::string text = objective->GetShortDescription();
    TextComposer* composer = m_TextComposer.Get();
    if (!composer)
    {
        if (Engine::UI::Text* t = m_Text.Get()) t->SetString(text);
        return;
    }
    // The icons are fetched and passed along only when the text has a place for them.
    if (text.find(TextComposer::ImagePlaceHolder) != std::string::npos)
        composer->Compose(text, objective->TextIcons());
    else
        composer->Compose(text);
}

void HUDObjectiveListControlItem::MarkAsCompleted()
{
    if (Engine::UI::Image* mark = m_ImageCheckMark.Get()) mark->GetSceneObject()->SetActive(true);
}

// The timer doubles as the state that OnFrame reads: above 0 it waits, below 0 it fades, and 0
// means idle. A positive delay holds the row first, and a negative one starts the fade with the
// next OnFrame.
void HUDObjectiveListControlItem::Hide(float delay)
{
    m_FadeTimer = delay;
    m_TargetValue = 0;
}

void HUDObjectiveListControlItem::OnFrame(float dt)
{
    if (m_FadeTimer == 0) return;
    if (m_FadeTimer > 0)
    {
        // A delay that runs out exactly still starts the fade (the next frame).
        m_FadeTimer -= dt;
        if (m_FadeTimer <= 0) m_FadeTimer = -1;
        return;
    }
    Engine::UI::CanvasGroup* group = m_CanvasGroup.Get();
    // A row without a canvas group counts as fully faded and is switched off on the first fading
    // frame.
    const float alpha = group ? group->Alpha() : 0.0f;
    const float next =
        Engine::Mathf::Clamp01(Engine::Mathf::MoveTowards(alpha, m_TargetValue, FADE_SPEED * dt));
    if (group) group->SetAlpha(next);
    // The end of the fade-out returns the row to the free ones; SetIsActivate also puts the timer
    // back to idle.
    if (next == 0 && m_TargetValue == 0) SetIsActivate(false);
}

// ---- the list ----

void HUDObjectives::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_NewObjectiveSound);
    NJ_FIELD(v, m_ObjectiveCompletedSound);
}

void HUDObjectives::OnInitialize()
{
    HUDControl::OnInitialize();
    Engine::SceneObject* self = GetSceneObject();
    m_ListParent.Reset(self->GetComponentInChildren<Engine::UI::VerticalLayoutGroup>(true));
    Engine::UI::VerticalLayoutGroup* list = m_ListParent.Get();
    m_ListItemTemplate.Reset(
        list ? list->GetSceneObject()->GetComponentInChildren<HUDObjectiveListControlItem>(true) : nullptr);
    m_Controls.clear();
    m_Queue.clear();
    m_ScheduleTimer = 0;
    if (HUDObjectiveListControlItem* first = m_ListItemTemplate.Get())
    {
        first->Initialize();
        // The template is itself the first row, so with two copies the list starts with three.
        // Without a template no row can be made, and activations are dropped.
        m_Controls.emplace_back(first);
        PreCreateControls(2);
    }
    Subscribe(true);
}

void HUDObjectives::OnDeinitialize() { Subscribe(false); }

void HUDObjectives::Subscribe(bool on)
{
    // Keeps the three handlers registered at most once, however often the control is initialized.
    if (on == m_IsSubscribed) return;
    m_IsSubscribed = on;
    using O = MessageID::Objective;
    if (on)
    {
        Messages::Subscribe(O::Active, this, &HUDObjectives::OnObjectiveActivated);
        Messages::Subscribe(O::Completed, this, &HUDObjectives::OnObjectiveFinished);
        Messages::Subscribe(O::Failed, this, &HUDObjectives::OnObjectiveFailed);
        return;
    }
    Messages::Unsubscribe(O::Active, this, &HUDObjectives::OnObjectiveActivated);
    Messages::Unsubscribe(O::Completed, this, &HUDObjectives::OnObjectiveFinished);
    Messages::Unsubscribe(O::Failed, this, &HUDObjectives::OnObjectiveFailed);
}

// Looks among the rows on screen first and then among the waiting ones, which are inactive and
// would be missed by the first search. Null finds nothing, so the handlers may pass the result of
// a failed cast.
HUDObjectiveListControlItem* HUDObjectives::GetListControlItem(const GameplayObjective* objective) const
{
    if (!objective) return nullptr;
    for (const Engine::Ref<HUDObjectiveListControlItem>& r : m_Controls)
        if (HUDObjectiveListControlItem* row = r.Get();
            row && row->IsActive() && row->Objective() == objective)
            return row;
    for (const Engine::Ref<HUDObjectiveListControlItem>& r : m_Queue)
        if (HUDObjectiveListControlItem* row = r.Get(); row && row->Objective() == objective) return row;
    return nullptr;
}

HUDObjectiveListControlItem* HUDObjectives::GetOrCreateListItemControl()
{
    // A queued row is still inactive but already belongs to an objective, hence the second test.
    // When no row is free, the list grows by one.
    for (const Engine::Ref<HUDObjectiveListControlItem>& r : m_Controls)
        if (HUDObjectiveListControlItem* row = r.Get(); row && !row->IsActive() && !IsQueued(row)) return row;
    return CreateListItemControl();
}

HUDObjectiveListControlItem* HUDObjectives::CreateListItemControl()
{
    HUDObjectiveListControlItem* source = m_ListItemTemplate.Get();
    Engine::UI::VerticalLayoutGroup* list = m_ListParent.Get();
    if (!source || !list) return nullptr;
    Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), list->GetSceneObject());
    HUDObjectiveListControlItem* row = copy ? copy->GetComponent<HUDObjectiveListControlItem>() : nullptr;
    if (!row) return nullptr;
    // The copy has to find its own parts and be put in the free state before it joins the list,
    // where GetOrCreateListItemControl may hand it out.
    row->Initialize();
    m_Controls.emplace_back(row);
    return row;
}

void HUDObjectives::PreCreateControls(int count)
{
    for (int i = 0; i < count; ++i)
        CreateListItemControl();
}

bool HUDObjectives::IsQueued(const HUDObjectiveListControlItem* row) const
{
    return std::any_of(m_Queue.begin(), m_Queue.end(),
                       [&](const Engine::Ref<HUDObjectiveListControlItem>& r) { return r.Get() == row; });
}

// Also removes references to rows that no longer exist, so passing null clears out just those. The
// order of the remaining rows is kept.
void HUDObjectives::Dequeue(const HUDObjectiveListControlItem* row)
{
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&](const Engine::Ref<HUDObjectiveListControlItem>& r)
                                 { return !r.Get() || r.Get() == row; }),
                  m_Queue.end());
}

void HUDObjectives::Play(const Engine::AssetRef<Engine::AudioClip>& clip) const
{
    if (!clip) return;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(clip.Shared());
}

void HUDObjectives::OnObjectiveActivated(Engine::Object* sender, const std::any&)
{
    auto* objective = dynamic_cast<GameplayObjective*>(sender);
    if (!objective || objective->HideNotification()) return;
    // An objective activated again gets the row it already has instead of a second one.
    HUDObjectiveListControlItem* row = GetListControlItem(objective);
    if (!row) row = GetOrCreateListItemControl();
    if (!row) return;
    // Bound before queueing, so that a completion or failure arriving during the wait can find the
    // row.
    row->SetObjective(objective);
    if (!IsQueued(row)) m_Queue.emplace_back(row);
    // Only an idle schedule is started. A running one is left alone, so a burst of activations
    // does not keep pushing the first row back.
    if (m_ScheduleTimer == 0) m_ScheduleTimer = FIRST_DELAY;
}

void HUDObjectives::OnObjectiveFinished(Engine::Object* sender, const std::any&)
{
    auto* objective = dynamic_cast<GameplayObjective*>(sender);
    if (!objective || objective->HideNotification()) return;
    HUDObjectiveListControlItem* row = GetListControlItem(objective);
    if (!row) return;
    Play(m_ObjectiveCompletedSound);
    Dequeue(row);
    // Restarts the interval, so the next waiting row does not appear right on top of this change.
    // With an empty queue OnUpdate lets the timer run out and goes idle.
    m_ScheduleTimer = SCHEDULE_INTERVAL;
    // A row still waiting in the queue was never shown: it is free again at once.
    if (!row->IsActive())
    {
        row->SetIsActivate(false);
        return;
    }
    row->MarkAsCompleted();
    // The ticked row stays for COMPLETED_HOLD before it fades, which gives the player time to see
    // the mark.
    row->Hide(COMPLETED_HOLD);
}

void HUDObjectives::OnObjectiveFailed(Engine::Object* sender, const std::any&)
{
    auto* objective = dynamic_cast<GameplayObjective*>(sender);
    // No test for hidden notifications is needed to keep such objectives off the list: activation
    // gives them no row, so the search finds none.
    HUDObjectiveListControlItem* row = GetListControlItem(objective);
    if (!row) return;
    Dequeue(row);
    m_ScheduleTimer = SCHEDULE_INTERVAL;
    if (!row->IsActive())
    {
        row->SetIsActivate(false);
        return;
    }
    // -1 skips the hold that a completed objective gets and fades at once.
    row->Hide(-1);
}

void HUDObjectives::OnUpdate()
{
    // 0 means that nothing is scheduled. A countdown that lands exactly on 0 below still goes on
    // to the queue in the same frame, so it is not mistaken for idle.
    if (m_ScheduleTimer == 0) return;
    m_ScheduleTimer -= Engine::Time::DeltaTime();
    if (m_ScheduleTimer > 0) return;
    Dequeue(nullptr); // rows destroyed with the scene
    if (m_Queue.empty())
    {
        m_ScheduleTimer = 0;
        return;
    }
    // The reference is known to be alive because Dequeue has just removed the dead ones. One row
    // is shown per run: of two objectives activated together, the first appears after FIRST_DELAY
    // and the second SCHEDULE_INTERVAL later.
    HUDObjectiveListControlItem* row = m_Queue.front().Get();
    m_Queue.erase(m_Queue.begin());
    row->Show();
    Play(m_NewObjectiveSound);
    m_ScheduleTimer = SCHEDULE_INTERVAL;
}

} // namespace Game::GUI
