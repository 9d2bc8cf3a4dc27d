/*
 * Turns the children of one object into physical pieces and runs them through a cycle that a pool
 * can repeat. Initialize() builds the piece list once; Spawn() restores and shows it; Explode() or
 * either Disintegrate() lets the pieces go; OnFrame() then counts two timers, one for returning to
 * the pool and one for the sinking and shrinking. Despawn() puts the saved poses back and hands
 * the set to the callback. The one-by-one fall is a routine that keeps pointers into the piece
 * list, so the list must not be rebuilt while it runs.
 */
#include "game/Gameplay/Objects/FragmentableObject.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(FragmentableObject, "Game.Gameplay.FragmentableObject", BaseBehaviour);

namespace
{

/// The piece's own triangles when its renderer names a mesh; otherwise the corners of the renderer's
/// bounds as a convex hull.
void SetPieceMesh(Engine::MeshCollider& collider, const Engine::MeshRenderer* renderer)
{
    if (!renderer) return;
    if (const Engine::Mesh* mesh = renderer->GetMesh())
    {
        collider.SetMesh(mesh->Vertices(), mesh->Triangles());
        return;
    }
    if (!renderer->HasLocalBounds()) return;
    const Engine::Bounds b = renderer->LocalBounds();
    const Engine::Vector3 c = b.center;
    const Engine::Vector3 e = b.extents;
    std::vector<Engine::Vector3> v;
    // The low three bits of the index choose the sign on x, y and z: corner 5 (binary 101) is +x,
    // -y, +z. The triangle table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        v.push_back({c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z)});
    // Two triangles per face of the box.
    std::vector<int> t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                          2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    collider.SetMesh(std::move(v), std::move(t));
}

} // namespace

void FragmentableObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_TotalMass);
    NJ_FIELD(v, m_ExplosionUpwardsMod);
    NJ_FIELD(v, m_UseMeshColliders);
}

void FragmentableObject::Initialize(GameplayDirector* director, ReturnCallback returnCallback)
{
    m_Director.Reset(director);
    m_ReturnToCache = std::move(returnCallback);
    LoadFragments();
}

// Builds one Fragment per child. A body or collider the child already has is kept, and one is
// added only where it is missing; the mass is overwritten either way.
void FragmentableObject::LoadFragments()
{
    m_Fragments.clear();
    Engine::SceneObject* self = GetSceneObject();
    const size_t n = self->ChildCount();
    m_Fragments.reserve(n);
    // The total is split evenly: 70 over 7 children gives 10 each. The test on n avoids dividing
    // by zero when there are no children.
    m_FragmentMass = n > 0 ? m_TotalMass / static_cast<float>(n) : 0;
    for (size_t i = 0; i < n; ++i)
    {
        Engine::SceneObject* child = self->Child(i);
        if (!child) continue;
        auto* body = child->GetComponent<Engine::Rigidbody>();
        if (!body) body = child->AddComponent<Engine::Rigidbody>();
        auto* renderer = child->GetComponent<Engine::MeshRenderer>();
        Engine::Collider* collider = child->GetComponent<Engine::Collider>();
        if (!collider && m_UseMeshColliders)
        {
            auto* mesh = child->AddComponent<Engine::MeshCollider>();
            mesh->SetConvex(true);
            SetPieceMesh(*mesh, renderer);
            collider = mesh;
        }
        else if (!collider)
            collider = child->AddComponent<Engine::BoxCollider>();
        body->SetMass(m_FragmentMass);
        body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::Discrete);

        Fragment f;
        f.WorldObject.Reset(child);
        // A plain pointer, good only while the child exists; this is why ResetFragment() checks
        // WorldObject before touching it.
        f.Transform = &child->GetTransform();
        f.Rigidbody.Reset(body);
        f.Collider.Reset(collider);
        // The pose must be taken before the ResetFragment() call below, which writes these values
        // back.
        f.PositionOrg = f.Transform->LocalPosition();
        f.RotationOrg = f.Transform->LocalRotation();
        f.ScaleOrg = f.Transform->LocalScale();
        f.Renderer.Reset(renderer);
        if (renderer)
        {
            // A copy not yet woken has its material names only.
            if (renderer->SharedMaterials().empty() && !renderer->MaterialPaths().empty())
                renderer->SetMaterialPaths(renderer->MaterialPaths());
            // Read after the step above, because every reset assigns this list to the renderer
            // again.
            f.Materials = renderer->SharedMaterials();
        }
        ResetFragment(f);
        m_Fragments.push_back(std::move(f));
    }
}

// Puts a piece back to its saved pose and holds it still as a kinematic body without gravity. It
// also undoes what the clean-up in OnFrame() changes: the trigger flag, the position and the
// scale.
void FragmentableObject::ResetFragment(Fragment& f)
{
    if (!f.WorldObject.Get()) return;
    f.Transform->SetLocalPosition(f.PositionOrg);
    f.Transform->SetLocalRotation(f.RotationOrg);
    f.Transform->SetLocalScale(f.ScaleOrg);
    if (Engine::Rigidbody* body = f.Rigidbody.Get())
    {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::Discrete);
    }
    if (Engine::Collider* collider = f.Collider.Get()) collider->SetIsTrigger(false);
    if (Engine::MeshRenderer* renderer = f.Renderer.Get()) renderer->SetSharedMaterials(f.Materials);
}

void FragmentableObject::FallFragment(Fragment& f)
{
    if (Engine::Rigidbody* body = f.Rigidbody.Get())
    {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::Discrete);
    }
}

void FragmentableObject::Spawn(float cleanDelay)
{
    // The pieces are restored before the set is shown, so it appears whole.
    for (Fragment& f : m_Fragments)
        ResetFragment(f);
    SetActive(true);
    m_CleanUptTimer = cleanDelay;
    // A delay of 0 leaves the flag false, and OnFrame() then stops before the clean-up part.
    m_IsCleanUp = cleanDelay > 0;
    m_IsSpawned = true;
}

void FragmentableObject::Explode(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius,
                                 float upwardModifier)
{
    if (upwardModifier <= 0) upwardModifier = m_ExplosionUpwardsMod;
    for (Fragment& f : m_Fragments)
    {
        FallFragment(f);
        if (Engine::Rigidbody* body = f.Rigidbody.Get())
            body->AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardModifier,
                                    Engine::EForceMode::Impulse);
    }
    // Keeps the set out for at least this long, since ShouldReturn() refuses while the timer is
    // above zero.
    m_DespawnTimer = DESPAWN_TIME;
}

void FragmentableObject::Disintegrate(Engine::Vector3 force)
{
    // A one-by-one fall still in progress is cancelled, as the loop below releases every piece
    // itself.
    StopFall();
    const float total = m_FragmentMass * static_cast<float>(m_Fragments.size());
    // The same impulse goes to each piece: a force of 140 on a total mass of 70 gives 2. With no
    // pieces or no mass it is zero, which avoids the division.
    const Engine::Vector3 impulse = total > 0 ? force / total : Engine::Vector3::Zero();
    for (Fragment& f : m_Fragments)
    {
        FallFragment(f);
        if (Engine::Rigidbody* body = f.Rigidbody.Get()) body->AddForce(impulse, Engine::EForceMode::Impulse);
    }
    m_DespawnTimer = DESPAWN_TIME;
}

void FragmentableObject::Disintegrate(float duration)
{
    if (m_Routine.IsRunning()) return;
    m_Routine = StartRoutine(DisintegrateRoutine(duration));
    m_DespawnTimer = DESPAWN_TIME;
}

// Releases the pieces in shuffled order with a random wait after each, spread over many frames.
// Spawn-time poses are not touched here; only the bodies are let go.
Engine::Routine FragmentableObject::DisintegrateRoutine(float duration)
{
    // The longest wait per piece. For 2 seconds and 8 pieces it is 0.25, so each wait is drawn
    // between 0.025 and 0.25 and the drawn waits add up to at most 2 seconds.
    const float step = m_Fragments.empty() ? 0 : duration / static_cast<float>(m_Fragments.size());
    m_ToFallFragments.clear();
    for (Fragment& f : m_Fragments)
        m_ToFallFragments.push_back(&f);
    CollectionExtensions::Shuffle(m_ToFallFragments);
    for (size_t i = 0; i < m_ToFallFragments.size(); ++i)
    {
        FallFragment(*m_ToFallFragments[i]);
        float wait = step * Engine::Random::Range(0.1f, 1.0f);
        // The wait is used up in whole frames, so any wait above zero takes at least one.
        while (wait > 0)
        {
            co_await Engine::NextFrame{};
            wait -= Engine::Time::DeltaTime();
        }
    }
    // Drops the handle to this routine as it ends, then restarts the despawn time so it counts
    // from the last release.
    m_Routine = {};
    m_DespawnTimer = DESPAWN_TIME;
}

void FragmentableObject::StopFall()
{
    if (m_Routine.IsRunning()) StopRoutine(m_Routine);
    m_Routine = {};
}

// True once the despawn time has run out, the set is at least DESPAWN_DISTANCE away and it is not
// ahead of the camera. The distance includes height, but the facing test ignores it.
bool FragmentableObject::ShouldReturn() const
{
    if (m_DespawnTimer > 0) return false;
    GameplayDirector* director = m_Director.Get();
    Engine::SceneObject* camera = director ? director->PlayerCameraObject() : nullptr;
    // Without a camera there is nothing to measure from: the set stays out.
    if (!camera) return false;
    const Engine::Transform& eye = camera->GetTransform();
    const Engine::Vector3 to = GetSceneObject()->GetTransform().Position() - eye.Position();
    if (to.Magnitude() < DESPAWN_DISTANCE) return false;
    Engine::Vector3 dir = to.Normalized();
    dir.y = 0;
    Engine::Vector3 forward = eye.Forward().Normalized();
    forward.y = 0;
    // With the camera looking along +z, a set 12 units behind gives -1 and may return, one
    // straight to the side gives 0 and may return, and one ahead gives a positive value and stays.
    return Engine::Vector3::Dot(dir, forward) <= 0;
}

// The return check comes first, so a set that goes back to the pool gets no clean-up step in the
// same frame.
void FragmentableObject::OnFrame(float dt)
{
    if (!m_IsSpawned) return;
    m_DespawnTimer -= dt;
    if (ShouldReturn())
    {
        Despawn();
        return;
    }
    if (!m_IsCleanUp) return;
    m_CleanUptTimer -= dt;
    // The timer is not reset after it passes zero, so the steps below run on every later frame
    // until the set despawns.
    if (m_CleanUptTimer >= 0) return;
    for (Fragment& f : m_Fragments)
    {
        if (!f.WorldObject.Get()) continue;
        if (Engine::Collider* collider = f.Collider.Get()) collider->SetIsTrigger(true);
        // A kinematic body is no longer driven by forces or gravity, which leaves the sinking
        // below in control of the position.
        if (Engine::Rigidbody* body = f.Rigidbody.Get()) body->SetIsKinematic(true);
        Engine::Vector3 p = f.Transform->Position();
        p.y -= 0.25f * dt;
        f.Transform->SetPosition(p);
        const Engine::Vector3 s = f.Transform->LocalScale();
        // Takes a quarter of the current scale per second, so the shrinking slows as the piece
        // gets smaller: about 78% is left after one second and 37% after four.
        f.Transform->SetLocalScale(s - s * (dt * 0.25f));
    }
}

void FragmentableObject::Despawn()
{
    m_DespawnTimer = 0;
    for (Fragment& f : m_Fragments)
        ResetFragment(f);
    StopFall();
    SetActive(false);
    m_IsSpawned = false;
    if (m_ReturnToCache)
    {
        // Calls a local copy, so the callable stays alive even if the callback replaces the member
        // or destroys this object.
        const ReturnCallback callback = m_ReturnToCache;
        callback(this);
    }
}

} // namespace Game::Gameplay
