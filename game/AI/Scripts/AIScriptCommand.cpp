/*
 * Carries out the single steps of an enemy's script, such as walking, turning, interacting or
 * waiting. Activate copies the step's data and starts it, OnUpdate runs until IsFinished is set,
 * and Deactivate undoes or completes it. The base class supplies the time limit and the sound, and
 * the kinds override the hooks to add their own start, end or finishing test. Initialize has to
 * come first, because the hooks reach the navigation, animation and director through the owner it
 * stores.
 */
#include "game/AI/Scripts/AIScriptCommand.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/AI/IAIOpenableObject.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Player.h"
#include "game/Animations/AnimController.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Managers/SpawnManager.h"

namespace Game::Gameplay
{

namespace
{
constexpr float DEFAULT_WALK_SPEED = 1.5f;
constexpr float ARRIVAL_DISTANCE = 0.5f;
constexpr float ROTATION_DONE_DEGREES = 10;

Engine::NavMeshAgent* NavOf(const Agent* agent) { return agent ? agent->NavMeshAgent() : nullptr; }

void StopNavigation(const Agent* agent)
{
    if (Engine::NavMeshAgent* nav = NavOf(agent)) nav->SetIsStopped(true);
}

void SetAnimBool(const Agent* agent, const char* name, bool value)
{
    if (AnimController* anim = agent ? agent->AnimController() : nullptr) anim->SetBool(name, value);
}

// Degrees between two rotations, counting rotations within a hair of each other as equal.
float RemainingAngle(Engine::Quaternion a, Engine::Quaternion b)
{
    // A quaternion and its negative are the same rotation, so the sign is dropped. The arc cosine
    // gives half the angle: a dot of about 0.9962 means 5 degrees, so the result is 10.
    const float dot = std::fabs(Engine::Quaternion::Dot(a, b));
    if (dot > 0.999999f) return 0;
    return 2 * std::acos(std::fmin(dot, 1.0f)) * 57.29578f;
}
} // namespace

// ---- base ----

void AIScriptCommand::Initialize(Agent* owner)
{
    m_Owner.Reset(owner);
    if (Engine::NavMeshAgent* nav = NavOf(owner))
    {
        // Gives the navigation agent control of the transform's position and rotation.
        nav->SetUpdatePosition(true);
        nav->SetUpdateRotation(true);
    }
}

// The data and the cleared flag must be in place before OnActivate, since the kinds read Data
// there. The countdown is a separate copy, which leaves Data.Duration as it was set.
void AIScriptCommand::Activate(const AIScriptCommandData& data)
{
    Data = data;
    IsFinished = false;
    m_Duration = data.Duration;
    OnActivate();
    PlaySound();
}

void AIScriptCommand::Deactivate()
{
    OnDeactivate();
    IsFinished = true;
}

void AIScriptCommand::OnUpdate(float frameTime)
{
    // A negative duration means no time limit. The test reads the original value because the
    // countdown itself drops below zero when time runs out. A duration of 0 finishes on the first
    // update.
    if (Data.Duration < 0) return;
    m_Duration -= frameTime;
    if (m_Duration <= 0) IsFinished = true;
}

void AIScriptCommand::PlaySound()
{
    std::shared_ptr<const Engine::AudioClip> clip = Data.Sound.Shared();
    const Agent* owner = Owner();
    if (!clip || !owner) return;
    if (Engine::AudioSource* audio = owner->Audio()) audio->PlayOneShot(clip);
}

// ---- kinds ----

void AIScriptCommandIdle::OnActivate() { SetAnimBool(Owner(), "Idle", true); }
void AIScriptCommandIdle::OnDeactivate() { SetAnimBool(Owner(), "Idle", false); }

AIScriptCommandWalkTo::AIScriptCommandWalkTo() : AnimParam(Engine::Animator::StringToHash("Walk")) {}

void AIScriptCommandWalkTo::OnActivate()
{
    Engine::NavMeshAgent* nav = NavOf(Owner());
    if (!nav) return;
    // A speed of 0 counts as unset and gives 1.5.
    nav->SetSpeed(Data.Speed == 0 ? DEFAULT_WALK_SPEED : Data.Speed);
    nav->SetIsStopped(false);
    if (Engine::SceneObject* destination = Data.Destination.Get())
        nav->SetDestination(destination->GetTransform().Position());
}

void AIScriptCommandWalkTo::OnUpdate(float frameTime)
{
    AIScriptCommand::OnUpdate(frameTime);
    Agent* owner = Owner();
    Engine::SceneObject* destination = Data.Destination.Get();
    if (!owner || !destination) return;
    const Engine::Vector3 target = destination->GetTransform().Position();
    // Sent again on each update, so the walk follows a destination that moves.
    if (Engine::NavMeshAgent* nav = NavOf(owner)) nav->SetDestination(target);
    if (AnimController* anim = owner->AnimController()) anim->SetBool(AnimParam, true);
    // Measured in a straight line, height included. The base update may already have ended the
    // walk on its time limit.
    if ((target - owner->Position()).Magnitude() <= ARRIVAL_DISTANCE) IsFinished = true;
}

void AIScriptCommandWalkTo::OnDeactivate() { StopNavigation(Owner()); }

void AIScriptCommandRotateTo::OnActivate() { StopNavigation(Owner()); }

void AIScriptCommandRotateTo::OnUpdate(float frameTime)
{
    // The time limit runs, but only facing the destination ends the turn.
    AIScriptCommand::OnUpdate(frameTime);
    IsFinished = false;
    Agent* owner = Owner();
    Engine::SceneObject* destination = Data.Destination.Get();
    if (!owner || !destination) return;
    Engine::Vector3 d = destination->GetTransform().Position() - owner->Position();
    // Guards against normalising a vector of almost no length when the owner stands on the
    // destination.
    d = d.Magnitude() <= 0.00001f ? Engine::Vector3::Zero() : d.Normalized();
    // Dropping the height keeps the owner upright while it turns.
    d.y = 0;
    Engine::Transform& transform = owner->GetTransform();
    const Engine::Quaternion target = Engine::Quaternion::LookRotation(d);
    const Engine::Quaternion turned =
        Engine::Quaternion::Slerp(transform.Rotation(), target, frameTime * Data.Speed);
    transform.SetRotation(turned);
    IsFinished = RemainingAngle(turned, target) < ROTATION_DONE_DEGREES;
}

void AIScriptCommandInteract::OnActivate()
{
    Agent* owner = Owner();
    InteractiveObject* object = Data.Interaction.Get();
    if (!object) return;
    // The interface is separate from InteractiveObject, so only a run-time cast can find it. Doors
    // and containers are set to the wanted state; other objects get a plain remote interaction.
    if (auto* openable = dynamic_cast<IAIOpenableObject*>(object))
    {
        if (Data.IsOpen)
            openable->ForceOpen(owner);
        else
            openable->ForceClose(owner);
        return;
    }
    object->RemoteInteraction(owner);
}

void AIScriptCommandWait::OnActivate()
{
    const Agent* owner = Owner();
    const GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    m_Player.Reset(director ? director->GetPlayer() : nullptr);
}

void AIScriptCommandWait::OnUpdate(float frameTime)
{
    // Here a negative duration ends the wait at once, whereas in the base class it would run
    // without limit.
    if (Data.Duration < 0)
    {
        IsFinished = true;
        return;
    }
    AIScriptCommand::OnUpdate(frameTime);
}

void AIScriptCommandActivateObject::OnActivate()
{
    if (Engine::SceneObject* object = Data.WorldObject.Get()) object->SetActive(true);
}

void AIScriptCommandDeactivateObject::OnActivate()
{
    if (Engine::SceneObject* object = Data.WorldObject.Get()) object->SetActive(false);
}

void AIScriptCommandDead::OnActivate() { StopNavigation(Owner()); }

// Despawning waits for deactivation, so the owner stays in the level while the command's duration
// runs.
void AIScriptCommandDespawn::OnDeactivate()
{
    Agent* owner = Owner();
    const GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    if (SpawnManager* spawns = director ? director->GetSpawnManager() : nullptr) spawns->Despawn(owner);
}

} // namespace Game::Gameplay
