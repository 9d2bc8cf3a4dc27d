/*
 * Turns an intact level object into a broken one and swaps in pooled fragments. Initialize binds
 * the hit zone and resolves the fragment template, which Break needs later; Break runs the effects
 * in order, calls Disintegrate for the fragments, then marks the object broken and tells the
 * listeners. OnFrame afterwards hides a broken object that was left standing, once the player
 * faces away from it. The last group of methods lets tools place a preview copy and store its
 * local pose, the same pose Disintegrate applies to the real set.
 */
#include "game/Gameplay/Objects/BreakableObject.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/FragmentableObjectManager.h"
#include "game/Gameplay/Objects/FragmentableObject.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(BreakableObject, "Game.Gameplay.BreakableObject", BaseBehaviour);

void BreakableObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_ApplyGravity);
    NJ_FIELD(v, m_ObjectsToActivate);
    NJ_FIELD(v, m_ObjectsToDeactivate);
    NJ_FIELD(v, m_FragmentableTemplate);
    NJ_FIELD(v, m_FragmentCleanTime);
    NJ_FIELD(v, m_Explode);
    NJ_FIELD(v, m_ExplosionForce);
    NJ_FIELD(v, m_ExplosionRadius);
    NJ_FIELD(v, m_ExplosionPosition);
    NJ_FIELD(v, m_BreakSounds);
    NJ_FIELD(v, m_AttractEnemies);
    NJ_FIELD(v, m_AttractionDistance);
    NJ_FIELD(v, m_FragmentableScale);
    NJ_FIELD(v, m_FragmentablePosition);
    NJ_FIELD(v, m_FragmentableRotation);
}

void BreakableObject::Initialize(GameplayDirector* director)
{
    m_Director.Reset(director);
    m_HitZone.Reset(GetComponent<HitZone>());
    m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>());
    // Kinematic until the break, so that physics does not move the intact object.
    if (Engine::Rigidbody* body = m_Rigidbody.Get()) body->SetIsKinematic(true);
    if (HitZone* zone = m_HitZone.Get())
    {
        Engine::Ref<BreakableObject> self(this);
        // The filter accepts every hit, and the damage data is not used: any hit breaks with zero
        // force. The weak reference covers a zone that calls after the object is gone.
        zone->Initialize(
            this, [](const DamageData&) { return true; },
            [self](HitZone*, DamageData&) {
                if (BreakableObject* object = self.Get()) object->Break(Engine::Vector3::Zero());
            });
    }
    FragmentableObjectManager* pool = director ? director->GetFragmentableObjects() : nullptr;
    // A template file wins over a set given by code.
    if (!m_FragmentableTemplate.IsEmpty()) m_Template.Reset(pool ? pool->LoadTemplate(m_FragmentableTemplate) : nullptr);
    if (pool) pool->Register(m_Template.Get(), 2);
}

void BreakableObject::SetFragmentableTemplate(FragmentableObject* fragmentTemplate)
{
    m_Template.Reset(fragmentTemplate);
}

int BreakableObject::AddBrokenListener(BrokenCallback callback)
{
    // Numbers count up from 1, which leaves 0 free to mean "no listener", as BreakableGroup uses
    // it.
    const int id = m_NextListener++;
    m_Broken.emplace_back(id, std::move(callback));
    return id;
}

void BreakableObject::RemoveBrokenListener(int id)
{
    std::erase_if(m_Broken, [id](const auto& entry) { return entry.first == id; });
}

void BreakableObject::Break(Engine::Vector3 force)
{
    // A second break would replay the sound, the push and the noise and raise Broken again.
    if (m_IsBroken) return;
    m_LastForce = force;
    for (const auto& object : m_ObjectsToActivate)
        if (Engine::SceneObject* o = object.Get()) o->SetActive(true);
    for (const auto& object : m_ObjectsToDeactivate)
        if (Engine::SceneObject* o = object.Get()) o->SetActive(false);

    GameplayDirector* director = m_Director.Get();
    // The mission's audio plays the clip at the object's place, so the sound does not depend on
    // this object, which Disintegrate may deactivate a moment later.
    if (AudioManager* audio = director ? director->GetAudioManager() : nullptr)
    {
        const Engine::AssetRef<Engine::AudioClip> clip = ArrayExtensions::GetRandomElement(m_BreakSounds);
        if (!clip.IsEmpty())
            if (auto shared = clip.Shared()) audio->Play(shared, GetSceneObject()->GetTransform().Position(), 0, 1, 10);
    }
    if (Engine::Rigidbody* body = m_Rigidbody.Get(); body && m_ApplyGravity)
    {
        // A kinematic body ignores forces, so this has to be switched off before the push.
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        body->AddForce(force, Engine::EForceMode::Force);
    }
    Disintegrate(force);
    m_DeactivationTimer = DEACTIVATION_DELAY;
    if (m_AttractEnemies && director)
    {
        // The noise is placed where the player stands, not where the object broke; without a
        // player there is none.
        Player* player = director->GetPlayer();
        if (AttractiveObjectManager* noise = director->GetAttractiveObjectManager(); noise && player)
            noise->PlaceAttractiveObject(player->GetSceneObject()->GetTransform().Position(), NOISE_DURATION,
                                         m_AttractionDistance);
    }
    // Set before the listeners run, so one that calls Break on this object again returns at once,
    // and a group sees it as already broken.
    m_IsBroken = true;
    // A snapshot: a listener may remove itself or others.
    const auto listeners = m_Broken;
    for (const auto& [id, callback] : listeners)
        if (callback) callback(this);
}

void BreakableObject::Disintegrate(Engine::Vector3 force)
{
    FragmentableObject* fragmentTemplate = m_Template.Get();
    GameplayDirector* director = m_Director.Get();
    FragmentableObjectManager* pool = director ? director->GetFragmentableObjects() : nullptr;
    // Without a template or a pool, the object itself stays active and visible; OnFrame may hide
    // it later.
    if (!fragmentTemplate || !pool) return;
    FragmentableObject* set = pool->Get(fragmentTemplate);
    if (!set) return;
    Engine::SceneObject* setObject = set->GetSceneObject();
    // Parenting for a moment makes the stored pose relative to this object: with the object at
    // (10, 0, 5), unrotated and unscaled, a stored position of (0, 1, 0) puts the set at (10, 1,
    // 5).
    setObject->SetParent(GetSceneObject(), false);
    Engine::Transform& t = setObject->GetTransform();
    t.SetLocalRotation(m_FragmentableRotation);
    t.SetLocalPosition(m_FragmentablePosition);
    t.SetLocalScale(m_FragmentableScale);
    set->Spawn(m_FragmentCleanTime);
    // Let go with its world pose kept, and before this object is deactivated, since a child would
    // be hidden along with its parent.
    setObject->SetParent(nullptr, true);
    m_Fragments.Reset(set);
    SetActive(false);

    // An explosion takes precedence over the force and starts at the object itself if no point is
    // set. Otherwise the squared length decides: a zero force gives 0, below 1e-10, and so the
    // timed fall, while a force of length 0.001 gives 1e-6 and pushes the pieces.
    if (m_Explode)
    {
        Engine::SceneObject* point = m_ExplosionPosition.Get();
        const Engine::Vector3 at = (point ? point : GetSceneObject())->GetTransform().Position();
        set->Explode(m_ExplosionForce, at, m_ExplosionRadius, set->ExplosionUpwardsMod());
    }
    else if (force.SqrMagnitude() < ZERO_FORCE_SQR)
        set->Disintegrate(TIMED_FALL_DURATION);
    else
        set->Disintegrate(force);
}

void BreakableObject::OnFrame(float dt)
{
    if (!m_IsBroken) return;
    if (m_DeactivationTimer > 0)
    {
        // The frame that uses up the delay still returns here: with frames of 0.5 seconds the
        // timer goes 1, 0.5, 0, and the third frame makes the first check.
        m_DeactivationTimer -= dt;
        return;
    }
    GameplayDirector* director = m_Director.Get();
    Player* player = director ? director->GetPlayer() : nullptr;
    // Without a player there is nothing to tell behind from in front.
    if (!player) return;
    const Engine::Transform& eye = player->GetSceneObject()->GetTransform();
    Engine::Vector3 to = (GetSceneObject()->GetTransform().Position() - eye.Position()).Normalized();
    to.y = 0;
    Engine::Vector3 forward = eye.Forward().Normalized();
    forward.y = 0;
    // Only the sign matters, so the flattened vectors need no second normalising. With the player
    // at the origin facing (0, 0, 1), an object at (0, 0, -4) gives -1 and is hidden; one at (3,
    // 0, 4) gives 0.8 and stays, as does one exactly sideways at 0.
    if (Engine::Vector3::Dot(to, forward) < 0) SetActive(false);
}

// Bypasses Break, so the object does not count as broken and no listener is called.
void BreakableObject::DisintegrateTest() { Disintegrate(Engine::Vector3::Zero()); }

void BreakableObject::SpawnFragmentable()
{
    Engine::SceneTemplate* source = m_FragmentableTemplate.Get();
    if (!source) return;
    // The old preview goes first, so that a repeated call does not pile up copies.
    DespawnFrgmentable();
    Engine::SceneObject* preview = Engine::Templates::Instantiate(*source, GetSceneObject());
    if (!preview) return;
    Engine::Transform& t = preview->GetTransform();
    t.SetLocalRotation(m_FragmentableRotation);
    t.SetLocalPosition(m_FragmentablePosition);
    t.SetLocalScale(m_FragmentableScale);
    m_DebugObject.Reset(preview->GetComponent<FragmentableObject>());
}

void BreakableObject::SaveFragmentableTransform()
{
    FragmentableObject* preview = m_DebugObject.Get();
    if (!preview) return;
    const Engine::Transform& t = preview->GetSceneObject()->GetTransform();
    m_FragmentableRotation = t.LocalRotation();
    m_FragmentableScale = t.LocalScale();
    m_FragmentablePosition = t.LocalPosition();
}

void BreakableObject::DespawnFrgmentable()
{
    if (FragmentableObject* preview = m_DebugObject.Get()) Engine::Destroy(preview->GetSceneObject());
    m_DebugObject.Reset(nullptr);
}

void BreakableObject::CleanFragmentableData()
{
    // Resets the stored values only; a preview that is already out keeps its pose.
    m_FragmentableRotation = Engine::Quaternion::Identity();
    m_FragmentableScale = Engine::Vector3::One();
    m_FragmentablePosition = Engine::Vector3::Zero();
}

} // namespace Game::Gameplay
