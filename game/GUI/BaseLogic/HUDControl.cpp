/*
 * Adds transparency and a hint to an interface element. OnInitialize looks up both helpers, either
 * of which may be absent, and the other methods then work without it.
 */
#include "game/GUI/BaseLogic/HUDControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDControl, "Game.GUI.HUDControl", GUIBehaviour);

void HUDControl::OnInitialize()
{
    m_CanvasGroup.Reset(GetComponent<Engine::UI::CanvasGroup>());
    Engine::SceneObject* self = GetSceneObject();
    m_Hint.Reset(self ? self->FindDescendant("Hint") : nullptr);
}

void HUDControl::OnShow()
{
    SetActive(true);
    // Restores the opacity that Hide(true) may have set to 0.
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(1);
}

void HUDControl::Hide(bool visibilityOnly)
{
    Engine::UI::CanvasGroup* group = m_CanvasGroup.Get();
    // Without a canvas group the context is cleared even when only visibility was asked for.
    if (visibilityOnly && group)
        group->SetAlpha(0);
    else
        SetContext({});
    OnHide();
}

void HUDControl::ShowHint()
{
    Engine::SceneObject* hint = m_Hint.Get();
    // The flag makes repeated calls harmless: OnHintShown runs once until HideHint resets it.
    if (!hint || m_IsHintVisible) return;
    hint->SetActive(true);
    m_IsHintVisible = true;
    OnHintShown();
}

void HUDControl::HideHint()
{
    Engine::SceneObject* hint = m_Hint.Get();
    if (!hint || !m_IsHintVisible) return;
    hint->SetActive(false);
    m_IsHintVisible = false;
    OnHintHidden();
}

} // namespace Game::GUI
