/*
 * Looks up the close button by name during initialization and listens to its clicks until
 * deinitialization; a view without that button just gets no listener.
 */
#include "game/GUI/Views/ClosableView.h"

#include "engine/core/TypeRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ClosableView, "Game.GUI.ClosableView", View);

void ClosableView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonClose.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonClose", true));
    // The handler is virtual, so a derived view's override runs through this same listener.
    if (Engine::UI::Button* button = m_ButtonClose.Get())
        button->OnClick().AddListener(this, &ClosableView::OnButtonCloseClicked);
}

void ClosableView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (Engine::UI::Button* button = m_ButtonClose.Get())
        button->OnClick().RemoveListener(this, &ClosableView::OnButtonCloseClicked);
}

} // namespace Game::GUI
