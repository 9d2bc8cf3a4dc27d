/*
 * Ties a set of toggles to one chosen entry and starts the mission from it. A toggle turning on
 * reaches DifficultyItem::OnToggleValueChanged, which runs Selected; the view installed that
 * callback in OnInitialize and stores the entry in m_SelectedItem. OnOpen picks up a toggle that
 * is already on, and OnLateFrame uses the stored entry to restore a lost selection.
 * SetMissionSettings has to be called before the start button can do anything.
 */
#include "game/GUI/Views/DifficultySelectionView.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/MapScene.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(DifficultyItem, "Game.GUI.DifficultyItem", GUIBehaviour);
NJ_REGISTER_TYPE(DifficultySelectionView, "Game.GUI.DifficultySelectionView", View);

// --- DifficultyItem --------------------------------------------------------------------------------

void DifficultyItem::Reflect(Engine::FieldVisitor& v)
{
    GUIBehaviour::Reflect(v);
    NJ_FIELD(v, m_Difficulty);
}

void DifficultyItem::OnInitialize()
{
    // Detaches from the toggle of an earlier initialisation, so running this twice does not leave
    // the handler attached twice.
    if (auto* t = m_Toggle.Get())
        t->OnValueChanged().RemoveListener(this, &DifficultyItem::OnToggleValueChanged);
    m_Toggle.Reset(GetSceneObject()->GetComponent<Engine::UI::Toggle>());
    m_HighlightPanel.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageHighlightPanel", true));
    if (auto* t = m_Toggle.Get())
        t->OnValueChanged().AddListener(this, &DifficultyItem::OnToggleValueChanged);
}

// The highlight is polled from the toggle rather than set by its event, so it also follows a
// toggle changed without a notification. SetActive runs only when the state differs.
void DifficultyItem::OnUpdate()
{
    if (Engine::UI::Image* panel = m_HighlightPanel.Get())
        if (Engine::SceneObject* o = panel->GetSceneObject(); o && o->ActiveSelf() != IsSelected())
            o->SetActive(IsSelected());
}

void DifficultyItem::OnDeinitialize() { Selected = nullptr; }

bool DifficultyItem::IsSelected() const
{
    const Engine::UI::Toggle* toggle = m_Toggle.Get();
    return toggle && toggle->IsOn();
}

void DifficultyItem::Select()
{
    if (Engine::UI::Toggle* toggle = m_Toggle.Get()) toggle->Select();
}

// Asks the toggle itself and ignores the argument. Moving from one entry to another reports just
// the one now on, because the one turned off returns early.
void DifficultyItem::OnToggleValueChanged(bool)
{
    if (!IsSelected()) return;
    // A copy: the callback may replace it.
    const SelectedCallback callback = Selected;
    // Calling an empty std::function throws, and Selected is empty until a view sets it and again
    // after OnDeinitialize.
    if (callback) callback(this);
}

// --- DifficultySelectionView -----------------------------------------------------------------------

void DifficultySelectionView::OnInitialize()
{
    View::OnInitialize();
    m_DifficultyItems.clear();
    for (DifficultyItem* item : GetSceneObject()->GetComponentsInChildren<DifficultyItem>(true))
        m_DifficultyItems.emplace_back(item);
    m_ButtonStart.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonStart", true));
    m_ButtonBack.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonBack", true));
    if (auto* b = m_ButtonStart.Get())
        b->OnClick().AddListener(this, &DifficultySelectionView::OnStartButtonClicked);
    if (auto* b = m_ButtonBack.Get())
        b->OnClick().AddListener(this, &DifficultySelectionView::OnBackButtonClicked);
    // The callbacks hold a reference object instead of a bare this, so an entry that reports after
    // the view is gone finds null and does nothing.
    const Engine::Ref<DifficultySelectionView> self(this);
    for (const Engine::Ref<DifficultyItem>& item : m_DifficultyItems)
        if (DifficultyItem* i = item.Get())
            i->Selected = [self](DifficultyItem* chosen)
            {
                if (DifficultySelectionView* view = self.Get()) view->OnDifficultySelected(chosen);
            };
}

void DifficultySelectionView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonStart.Get())
        b->OnClick().RemoveListener(this, &DifficultySelectionView::OnStartButtonClicked);
    if (auto* b = m_ButtonBack.Get())
        b->OnClick().RemoveListener(this, &DifficultySelectionView::OnBackButtonClicked);
}

void DifficultySelectionView::OnOpen()
{
    View::OnOpen();
    // The loop does not stop at the first hit: if the first and third toggles are both on, the
    // third ends up in m_SelectedItem. With none on, the previous choice is kept.
    for (const Engine::Ref<DifficultyItem>& item : m_DifficultyItems)
        if (DifficultyItem* i = item.Get(); i && i->IsSelected())
        {
            i->Select();
            m_SelectedItem.Reset(i);
        }
}

void DifficultySelectionView::OnLateFrame(float dt)
{
    View::OnLateFrame(dt);
    if (!IsOpened()) return;
    DifficultyItem* item = m_SelectedItem.Get();
    Engine::UI::EventSystem* events = Engine::UI::EventSystem::Current();
    // Acts only when the event system has no selection, so focus on another control, such as the
    // start button, is left alone.
    if (item && events && !events->CurrentSelected()) item->Select();
}

void DifficultySelectionView::OnDifficultySelected(DifficultyItem* item) { m_SelectedItem.Reset(item); }

void DifficultySelectionView::OnStartButtonClicked()
{
    if (!m_MissionSettings)
    {
        GameLog::Warning("DifficultySelectionView: no mission set; the start button does nothing");
        return;
    }
    // Inside this class Frontend names the inherited method, so the type has to be written with
    // its namespace.
    const GUI::Frontend* frontend = Frontend();
    // The cast gives null in a scene that is not a map; no mission starts then, but the view still
    // closes.
    if (auto* scene = frontend ? dynamic_cast<MapScene*>(frontend->Scene()) : nullptr)
        scene->StartMission(m_MissionSettings, false);
    Close();
}

void DifficultySelectionView::OnBackButtonClicked()
{
    if (IsOpened()) Close();
}

} // namespace Game::GUI
