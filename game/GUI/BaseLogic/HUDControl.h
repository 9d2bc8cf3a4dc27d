#pragma once
// Base of the HUD controls: a canvas group on the control's own object for fading and an optional
// "Hint" child that points the player at the control.
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class CanvasGroup;
}
} // namespace Engine

namespace Game::GUI
{

class HUDControl : public GUIBehaviour
{
public:
    using GUIBehaviour::Hide;
    /// With `visibilityOnly` and a canvas group the control turns transparent and keeps its context;
    /// in both cases OnHide runs afterwards.
    void Hide(bool visibilityOnly);
    void ShowHint();
    void HideHint();
    bool IsHintVisible() const { return m_IsHintVisible; }

    Engine::UI::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    Engine::SceneObject* Hint() const { return m_Hint.Get(); }

    void OnInitialize() override;
    void OnShow() override;
    virtual void OnHintShown() {}
    virtual void OnHintHidden() {}

private:
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    Engine::Ref<Engine::SceneObject> m_Hint;
    bool m_IsHintVisible = false;
};

} // namespace Game::GUI
