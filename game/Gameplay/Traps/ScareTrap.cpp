#include "game/Gameplay/Traps/ScareTrap.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ForcePoint, "Game.Gameplay.ForcePoint", BaseBehaviour);
NJ_REGISTER_TYPE(ScaryObject, "Game.Gameplay.ScaryObject", BaseBehaviour);
NJ_REGISTER_TYPE(AnimatedScaryObject, "Game.Gameplay.AnimatedScaryObject", ScaryObject);
NJ_REGISTER_TYPE(PhysicalScaryObject, "Game.Gameplay.PhysicalScaryObject", ScaryObject);
NJ_REGISTER_TYPE(ScareTrap, "Game.Gameplay.ScareTrap", Trigger);

// ---- ScaryObject ----

void ScaryObject::Sounds::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ActivationSound);
    NJ_FIELD(v, m_RunningLoop);
    NJ_FIELD(v, m_DeactivationSound);
}

void ScaryObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Duration);
    NJ_FIELD(v, m_Sounds);
    NJ_FIELD(v, m_FinishAfterActivation);
    NJ_FIELD(v, m_AudioSource);
}

void ScaryObject::Initialize(GameplayDirector*)
{
    OnInitialize();
    m_IsInitialized = true;
}

void ScaryObject::Deinitialize()
{
    OnDeinitialize();
    m_IsInitialized = false;
}

void ScaryObject::Reset()
{
    m_DeactivationTime = 0;
    OnReset();
}

void ScaryObject::Activate()
{
    if (m_IsFinished) return;
    m_DeactivationTime = m_Duration.GetRandomValue();
    OnActivate();
    Play(m_Sounds.m_ActivationSound);
    if (m_FinishAfterActivation) m_IsFinished = true;
}

void ScaryObject::Deactivate()
{
    OnDeactivate();
    Play(m_Sounds.m_DeactivationSound);
}

void ScaryObject::Finish()
{
    if (m_FinishAfterActivation) m_IsFinished = true;
}

void ScaryObject::OnFrame(float dt)
{
    if (m_DeactivationTime <= 0) return;
    m_DeactivationTime -= dt;
    if (m_DeactivationTime > 0) return;
    m_DeactivationTime = 0;
    Deactivate();
}

void ScaryObject::Play(const Engine::AssetRef<Engine::AudioClip>& clip)
{
    Engine::AudioSource* source = m_AudioSource.Get();
    if (source && !clip.IsEmpty())
        if (auto shared = clip.Shared()) source->PlayOneShot(shared);
}

// ---- AnimatedScaryObject ----

void AnimatedScaryObject::OnInitialize() { m_Animator.Reset(GetComponent<Engine::Animator>()); }

void AnimatedScaryObject::OnActivate()
{
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetBool(ACTIVATE_PARAM, true);
}

void AnimatedScaryObject::OnDeactivate()
{
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetBool(ACTIVATE_PARAM, false);
}

// ---- PhysicalScaryObject ----

void PhysicalScaryObject::Reflect(Engine::FieldVisitor& v)
{
    ScaryObject::Reflect(v);
    NJ_FIELD(v, m_ForcePower);
    NJ_FIELD(v, m_ForceDirection);
}

void PhysicalScaryObject::OnInitialize()
{
    m_ForceDirections.clear();
    for (ForcePoint* point : GetSceneObject()->GetComponentsInChildren<ForcePoint>(false))
        m_ForceDirections.emplace_back(point);
    m_RigidBody.Reset(GetComponent<Engine::Rigidbody>());
}

void PhysicalScaryObject::OnActivate()
{
    Engine::Rigidbody* body = m_RigidBody.Get();
    if (!body) return;
    ForcePoint* target = m_ForceDirection.Get();
    if (!target)
    {
        std::vector<ForcePoint*> points;
        for (const Engine::Ref<ForcePoint>& p : m_ForceDirections)
            if (ForcePoint* point = p.Get()) points.push_back(point);
        const int index = CollectionExtensions::GetRandomElementIndex(points);
        if (index < 0) return;
        target = points[static_cast<size_t>(index)];
    }
    body->SetIsKinematic(false);
    const Engine::Vector3 towards = target->Position() - Position();
    const float length = towards.Magnitude();
    const Engine::Vector3 direction = length > 0 ? towards / length : Engine::Vector3::Zero();
    body->AddForce(direction * m_ForcePower, Engine::EForceMode::Impulse);
}

// ---- ScareTrap ----

void ScareTrap::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_Sounds);
    NJ_FIELD(v, m_FinishAfterActivation);
    NJ_FIELD(v, m_ActivationDelay);
    NJ_FIELD(v, m_ObjectsToActivation);
}

void ScareTrap::OnInitialize() { m_Audio.Reset(GetComponent<Engine::AudioSource>()); }

void ScareTrap::OnPlayerEnter(Player*)
{
    if (m_IsFinished) return;
    const float delay = GetActivationDelay();
    if (delay > 0)
    {
        m_ActivationTime = delay;
        m_IsDelayedActivation = true;
        return;
    }
    Activate();
}

void ScareTrap::OnFrame(float dt)
{
    if (!m_IsDelayedActivation || m_IsFinished) return;
    m_ActivationTime -= dt;
    if (m_ActivationTime > 0) return;
    Activate();
    m_IsDelayedActivation = false;
}

void ScareTrap::Activate()
{
    const Engine::AssetRef<Engine::AudioClip> clip = ArrayExtensions::GetRandomElement(m_Sounds.Clips);
    if (Engine::AudioSource* audio = m_Audio.Get(); audio && !clip.IsEmpty())
        if (auto shared = clip.Shared()) audio->PlayOneShot(shared);
    const std::vector<Engine::ObjectRef<ScaryObject>> objects = m_ObjectsToActivation;
    for (const Engine::ObjectRef<ScaryObject>& o : objects)
        if (ScaryObject* object = o.Get()) object->Activate();
    if (m_FinishAfterActivation) m_IsFinished = true;
}

void ScareTrap::Finish()
{
    if (m_FinishAfterActivation) m_IsFinished = true;
}

} // namespace Game::Gameplay
