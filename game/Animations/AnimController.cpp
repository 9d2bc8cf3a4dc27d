/*
 * Caches an animator's parameter list and uses it to put the parameters back to their defaults at
 * the start of each Update, before the OnUpdate hook sets what it needs. Initialize has to come
 * first, as Update and the setters do nothing until an animator is bound. ResetParams writes
 * through cached places, which it renews when the animator's generation changes.
 */
#include "game/Animations/AnimController.h"

#include "engine/animation/Animator.h"

namespace Game::Gameplay
{

void AnimController::Initialize(Engine::Animator* animator)
{
    // Null leaves an earlier binding and its cached parameters as they were.
    if (!animator) return;
    m_Animator.Reset(animator);
    m_Params.clear();
    m_Params.reserve(16);
    m_Params.insert(m_Params.end(), animator->Parameters().begin(), animator->Parameters().end());
    // A newly bound animator could happen to have the same generation number as the last, so
    // comparing generations alone would not be enough.
    m_PlacesKnown = false;
    OnInitialize();
}

void AnimController::Update()
{
    if (!m_Animator.Get()) return;
    ResetParams();
    OnUpdate();
}

void AnimController::ResetParams()
{
    Engine::Animator* animator = m_Animator.Get();
    if (!animator) return;
    // The places of the hashes are looked up once per controller, not once per parameter and frame.
    if (!m_PlacesKnown || m_PlacesGeneration != animator->Generation())
    {
        // Entry i belongs to m_Params[i]. Only the places are renewed here; the parameters and
        // their defaults stay those taken by Initialize.
        m_Places.resize(m_Params.size());
        for (size_t i = 0; i < m_Params.size(); ++i)
            m_Places[i] = animator->ParameterIndex(m_Params[i].NameHash());
        m_PlacesGeneration = animator->Generation();
        m_PlacesKnown = true;
    }
    using Type = Engine::EAnimatorControllerParameterType;
    // The index is tested before it is lowered, because an unsigned value cannot go below zero:
    // three parameters are visited as 2, 1, 0, and an empty list not at all.
    for (size_t i = m_Params.size(); i-- > 0;)
    {
        const Engine::AnimatorControllerParameter& p = m_Params[i];
        switch (p.m_Type)
        {
        case Type::Float: animator->SetFloatAt(m_Places[i], p.m_DefaultFloat); break;
        case Type::Int: animator->SetIntegerAt(m_Places[i], p.m_DefaultInt); break;
        case Type::Bool: animator->SetBoolAt(m_Places[i], p.m_DefaultBool); break;
        // Resetting a trigger would lose one that was set since the last update.
        case Type::Trigger: break;
        }
    }
}

void AnimController::SetFloat(int id, float value)
{
    // The Ref is asked on each call, here and in the other setters, so without an animator the
    // value is dropped and not kept for later.
    if (Engine::Animator* a = m_Animator.Get()) a->SetFloat(id, value);
}
void AnimController::SetInt(int id, int value)
{
    if (Engine::Animator* a = m_Animator.Get()) a->SetInteger(id, value);
}
void AnimController::SetBool(int id, bool value)
{
    if (Engine::Animator* a = m_Animator.Get()) a->SetBool(id, value);
}
void AnimController::SetTrigger(int id)
{
    if (Engine::Animator* a = m_Animator.Get()) a->SetTrigger(id);
}
void AnimController::SetFloat(std::string_view name, float value)
{
    if (Engine::Animator* a = m_Animator.Get()) a->SetFloat(name, value);
}
void AnimController::SetInt(std::string_view name, int value)
{
    if (Engine::Animator* a = m_Animator.Get()) a->SetInteger(name, value);
}
void AnimController::SetBool(std::string_view name, bool value)
{
    if (Engine::Animator* a = m_Animator.Get()) a->SetBool(name, value);
}
void AnimController::SetTrigger(std::string_view name)
{
    if (Engine::Animator* a = m_Animator.Get()) a->SetTrigger(name);
}

} // namespace Game::Gameplay
