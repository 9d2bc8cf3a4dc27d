/*
 * Drives a pop-up mark by remembering the last requested state and touching the animator only when
 * that state changes. Initialize has to come first, since it caches the animator, model and
 * parameter hash the other methods use. Show switches things on at once, while Hide only starts
 * the closing and leaves the switching off to OnCloseAnimationFinished, which is registered by
 * name as an operation.
 */
#include "game/Gameplay/Hiding/HidingMark.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HidingMark, "Game.Gameplay.HidingMark", Engine::Component);
NJ_REGISTER_OPERATION(HidingMark, "OnCloseAnimationFinished", &HidingMark::OnCloseAnimationFinished);

void HidingMark::Initialize()
{
    m_Animator.Reset(GetComponent<Engine::Animator>());
    Engine::SceneObject* model = GetSceneObject()->FindChild("Model");
    m_Model.Reset(model);
    if (model) model->GetTransform().SetLocalScale(Engine::Vector3::Zero());
    m_StateHash = Engine::Animator::StringToHash("State");
    m_IsInitialized = true;
}

void HidingMark::Show()
{
    if (!m_IsInitialized || m_State == 1) return;
    if (Engine::SceneObject* model = m_Model.Get()) model->SetActive(true);
    m_State = 1;
    if (Engine::Animator* animator = m_Animator.Get())
    {
        animator->SetEnabled(true);
        animator->SetInteger(m_StateHash, 1);
    }
}

void HidingMark::Hide()
{
    // The first Hide gets through even if nothing was shown, because the state starts at -1 and
    // not at 0.
    if (!m_IsInitialized || m_State == 0) return;
    m_State = 0;
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetInteger(m_StateHash, 0);
}

void HidingMark::OnCloseAnimationFinished()
{
    if (Engine::SceneObject* model = m_Model.Get()) model->SetActive(false);
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetEnabled(false);
}

} // namespace Game::Gameplay
