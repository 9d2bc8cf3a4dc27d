/*
 * Holds the mission paused from OnOpen to OnClose while the inventory is shown, and writes the
 * lockpick count once per opening. The director is fetched through the frontend at each use and
 * not stored, so without a frontend or director the view still opens and closes, but pauses
 * nothing.
 */
#include "game/GUI/Views/InventoryView.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/InventoryControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/LockItems/PickLock.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(InventoryView, "Game.GUI.InventoryView", View);

namespace
{
Gameplay::GameplayDirector* DirectorOf(const View& view)
{
    // Null when the view has no frontend; callers must check the result.
    return view.Frontend() ? view.Frontend()->GameplayDirector() : nullptr;
}
} // namespace

void InventoryView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonBack.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonCancel", true));
    // Takes the first InventoryControl below the view by type, not by object name.
    m_Inventory.Reset(GetSceneObject()->GetComponentInChildren<InventoryControl>(true));
    // The view is inactive while it initialises: hidden children count as well.
    m_TextLockpickCounter.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextLockpickCounter", true));
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &InventoryView::OnButtonBackClicked);
}

void InventoryView::OnDeinitialize()
{
    if (auto* b = m_ButtonBack.Get()) b->OnClick().RemoveListener(this, &InventoryView::OnButtonBackClicked);
    View::OnDeinitialize();
}

void InventoryView::OnOpen()
{
    View::OnOpen();
    Gameplay::GameplayDirector* director = DirectorOf(*this);
    if (director) director->Pause(true);
    if (auto* text = m_TextLockpickCounter.Get())
    {
        Gameplay::LockpickManager* lockpicks = director ? director->GetLockpickManager() : nullptr;
        const Gameplay::LockItems::PickLock* pick = lockpicks ? lockpicks->Picklock() : nullptr;
        // The pick's own quantity wins, and the manager's count is used only when there is no
        // pick. A pick with 3 left shows "3" whatever the manager says; no pick and a manager
        // count of 5 shows "5"; no manager shows "0".
        const int quantity = pick ? pick->Quantity() : (lockpicks ? lockpicks->GetLockpicksQuantity() : 0);
        text->SetString(std::to_string(quantity));
    }
    if (InventoryControl* inventory = m_Inventory.Get()) inventory->Show();
}

void InventoryView::OnClose()
{
    // Must mirror the Pause(true) of OnOpen, or the mission would stay paused after the view is
    // gone.
    if (Gameplay::GameplayDirector* director = DirectorOf(*this)) director->Pause(false);
    if (InventoryControl* inventory = m_Inventory.Get()) inventory->Hide();
    View::OnClose();
}

void InventoryView::OnButtonBackClicked() { Close(); }

void InventoryView::OnMusicVolumeChanged(float value)
{
    if (Gameplay::GameplayDirector* director = DirectorOf(*this)) director->SetMusicVolume(value);
}

} // namespace Game::GUI
