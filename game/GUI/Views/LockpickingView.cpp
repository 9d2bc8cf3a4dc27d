/*
 * Mirrors a running lock-picking game on screen by polling. OnOpen takes the manager from the
 * mission's director and forgets the last shown values; OnUpdate then compares the pick with those
 * values and touches the widgets only on a change. Button presses go the other way, straight to
 * the manager, and do nothing without one. The view does not close itself when Back is pressed; it
 * only tells the manager to stop the game.
 */
#include "game/GUI/Views/LockpickingView.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/EGameplayHintType.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/LockItems/PickLock.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(LockpickingView, "Game.GUI.LockpickingView", View);

namespace
{
/// The first T below `object` on an object named `name` whose own active flag, and that of every
/// object between, is set; the view itself may be switched off.
template <class T> T* FindActiveChild(const Engine::SceneObject* object, std::string_view name)
{
    for (size_t i = 0; i < object->ChildCount(); ++i)
    {
        const Engine::SceneObject* child = object->Child(i);
        // Skipping a switched-off child skips everything below it too, so an active button inside
        // a hidden panel is not found.
        if (!child || child->IsDestroyed() || !child->ActiveSelf()) continue;
        // A name match without a T does not end the search; it goes on below this child and then
        // to its siblings, depth first.
        if (child->Name() == name)
            if (T* t = child->GetComponent<T>()) return t;
        if (T* t = FindActiveChild<T>(child, name)) return t;
    }
    return nullptr;
}

void SetObjectActive(Engine::Component* c, bool active)
{
    // Acts only on a real change, since OnUpdate calls this for the alarm sign on each update.
    if (c && c->GetSceneObject() && c->GetSceneObject()->ActiveSelf() != active)
        c->GetSceneObject()->SetActive(active);
}
} // namespace

void LockpickingView::OnInitialize()
{
    View::OnInitialize();
    const Engine::SceneObject* self = GetSceneObject();
    // These parts must be active in the layout at this moment. One that is switched off stays
    // null, and its feature is silently left out.
    m_ButtonBack.Reset(FindActiveChild<Engine::UI::Button>(self, "ButtonBack"));
    m_ButtonUnlock.Reset(FindActiveChild<Engine::UI::Button>(self, "ButtonUnlock"));
    m_ButtonForceUnlock.Reset(FindActiveChild<Engine::UI::Button>(self, "ButtonForceUnlock"));
    m_ImageHealth.Reset(FindActiveChild<Engine::UI::Image>(self, "ImageHealth"));
    m_TextAmount.Reset(FindActiveChild<Engine::UI::Text>(self, "TextAmount"));
    // Searched with hidden children included, unlike the parts above, because the alarm sign may
    // be switched off until a pursuit begins.
    m_AlarmControl.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::RectTransform>(this, "AlarmControl", true));
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &LockpickingView::OnBackClicked);
    if (auto* b = m_ButtonUnlock.Get()) b->OnClick().AddListener(this, &LockpickingView::OnUnlockClicked);
    if (auto* b = m_ButtonForceUnlock.Get())
        b->OnClick().AddListener(this, &LockpickingView::OnForceUnlockClicked);
}

void LockpickingView::OnDeinitialize()
{
    View::OnDeinitialize();
    // Clears the buttons' whole listener lists, including listeners other code may have added.
    for (auto* b : {m_ButtonBack.Get(), m_ButtonUnlock.Get(), m_ButtonForceUnlock.Get()})
        if (b) b->OnClick().RemoveAllListeners();
}

void LockpickingView::ShowTutorialHint(int hintType)
{
    // The number is cast to the enum before it is wrapped, because std::any matches on the exact
    // type: a reader asking for EGameplayHintType would not find an int.
    if (GUI::Frontend* frontend = Frontend())
        frontend->ShowDialog<TutorialHintView>(std::any(static_cast<EGameplayHintType>(hintType)));
}

void LockpickingView::OnOpen()
{
    View::OnOpen();
    GUI::Frontend* frontend = Frontend();
    // Without a director the reference is left alone, so a manager given earlier through
    // SetLockpickManager stays in use.
    if (Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr)
        m_LockpickManager.Reset(director->GetLockpickManager());
    // -1 stands for "nothing shown yet", so that the first update with a pick fills in both the
    // bar and the count.
    m_LastPicklockAmount = -1;
    m_LastHP = -1;
    Gameplay::LockpickManager* manager = m_LockpickManager.Get();
    const Gameplay::ILockpickMission* mission = manager ? manager->Mission() : nullptr;
    const bool tutorial = mission && mission->IsTutorial();
    if (tutorial) ShowTutorialHint(LOCKPICK_HINT);
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    const bool hasTool = mission && settings && mission->HasTool(settings->Tools.AutoLockpick);
    // Force Unlock needs the auto-lockpick tool and stays hidden in the tutorial even when the
    // player has it.
    SetObjectActive(m_ButtonForceUnlock.Get(), !tutorial && hasTool);
}

void LockpickingView::OnUpdate()
{
    if (!IsInitialized() || !IsOpened()) return;
    Gameplay::LockpickManager* manager = m_LockpickManager.Get();
    const Gameplay::ILockpickMission* mission = manager ? manager->Mission() : nullptr;
    // Placed before the check for a pick, so the alarm sign follows the pursuit even when there is
    // no pick. No mission means no sign.
    SetObjectActive(m_AlarmControl.Get(), mission && mission->IsPursuit());
    const Gameplay::LockItems::PickLock* pick = manager ? manager->Picklock() : nullptr;
    if (!pick) return;
    if (pick->Health() != m_LastHP)
    {
        const int maxHealth = pick->MaxHealth();
        // The casts avoid integer division: 30 of 120 gives 0.25, where whole numbers would give
        // 0. 130 of 120 is clamped to 1, and a maximum of 0 or less gives an empty bar instead of
        // a division by zero.
        m_TargetHPRatio =
            maxHealth > 0
                ? std::clamp(static_cast<float>(pick->Health()) / static_cast<float>(maxHealth), 0.0f, 1.0f)
                : 0;
        m_LastHP = pick->Health();
    }
    if (auto* image = m_ImageHealth.Get(); image && image->FillAmount() != m_TargetHPRatio)
        image->SetFillAmount(m_TargetHPRatio);
    const int quantity = pick->Quantity();
    // The text is rebuilt only when the number changes, not on each update.
    if (quantity != m_LastPicklockAmount)
    {
        if (auto* text = m_TextAmount.Get()) text->SetString(Game::Utils::Format("{0:00}x", quantity));
        m_LastPicklockAmount = quantity;
    }
}

void LockpickingView::OnBackClicked()
{
    if (auto* manager = m_LockpickManager.Get()) manager->StopGame();
}

void LockpickingView::OnUnlockClicked()
{
    if (auto* manager = m_LockpickManager.Get()) manager->MakeMove();
}

void LockpickingView::OnForceUnlockClicked()
{
    if (auto* manager = m_LockpickManager.Get()) manager->ForceUnlock();
}

void LockpickingView::SetLockpickManager(Gameplay::LockpickManager* manager)
{
    m_LockpickManager.Reset(manager);
}

} // namespace Game::GUI
