#pragma once
// The small mark that pops up above a hiding container while the player is near. Showing switches its
// model and animator on and sets the animator integer "State" to 1; hiding sets it to 0, and the closing
// clip calls OnCloseAnimationFinished at its end, which switches them off again. Nothing happens before
// Initialize.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine
{
class Animator;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay
{

class HidingMark : public Engine::Component
{
public:
    /// Takes the animator, finds the child "Model" and shrinks it to nothing.
    void Initialize();
    void Show();
    void Hide();
    /// Called by the closing clip at its end.
    void OnCloseAnimationFinished();

    /// -1 before any change, 0 hidden, 1 shown.
    int State() const { return m_State; }
    bool IsInitialized() const { return m_IsInitialized; }
    Engine::SceneObject* Model() const { return m_Model.Get(); }

private:
    Engine::Ref<Engine::Animator> m_Animator;
    Engine::Ref<Engine::SceneObject> m_Model;
    int m_State = -1;
    bool m_IsInitialized = false;
    int m_StateHash = 0;
};

} // namespace Game::Gameplay
