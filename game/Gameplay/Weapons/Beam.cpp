/*
 * Runs a beam's ray frame by frame: OnFrame calls the OnUpdate hook, where AnimatedBeam casts a
 * thin sphere ahead, hands the nearest hit to ProcessHit and fits its line, impact object and
 * texture to the distance. ProcessHit and OnFrame share one countdown, which spaces the damage in
 * time. Initialize has to come before the first active frame, as it supplies range, cadence and
 * damage record.
 */
#include "game/Gameplay/Weapons/Beam.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Utils/RaycastUtils.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Beam, "Game.Gameplay.Beam", BaseBehaviour);
NJ_REGISTER_TYPE(AnimatedBeam, "Game.Gameplay.AnimatedBeam", Beam);

// A pure virtual destructor still needs a body, because the destructors of derived beams call it.
Beam::~Beam() = default;

void Beam::Initialize(float cadence, float range, DamageData* damageData)
{
    m_Cadence = cadence;
    m_Range = range;
    m_DamageData = damageData;
    OnInitialize();
}

void Beam::OnDestroyed()
{
    if (m_DamageData) DamageData::ReturnToCache(m_DamageData);
    m_DamageData = nullptr;
}

void Beam::Activate()
{
    if (m_IsActive) return;
    m_IsActive = true;
    OnActivate();
    SetActive(true);
}

void Beam::Deactivate()
{
    m_IsActive = false;
    // A beam switched on again can hit in its first frame instead of waiting out the old cadence.
    m_HitTimer = 0;
    OnDeactivate();
    SetActive(false);
}

void Beam::OnFrame(float dt)
{
    if (!m_IsActive) return;
    OnUpdate(dt);
    // Counted down after the update: with a cadence of 0.5 and frames of 0.2 a hit leaves 0.3,
    // then 0.1, then -0.1, so the next one lands three frames later.
    m_HitTimer -= dt;
}

void Beam::ProcessHit(const Engine::RaycastHit& hit)
{
    if (!hit.GetCollider() || m_HitTimer > 0) return;
    m_HitTimer = m_Cadence;
    Engine::Rigidbody* body = hit.GetRigidbody();
    // For a collider that belongs to a rigidbody the zone is looked up on the body's object, not
    // on the child that holds the collider.
    Engine::SceneObject* object = body ? body->GetSceneObject() : hit.GetSceneObject();
    HitZone* zone = object ? object->GetComponent<HitZone>() : nullptr;
    if (zone && m_DamageData) zone->RegisterHit(*m_DamageData);
}

// ---- the drawn beam ----

void AnimatedBeam::Reflect(Engine::FieldVisitor& v)
{
    Beam::Reflect(v);
    NJ_FIELD(v, m_LayerMask);
    NJ_FIELD(v, m_BeamScale);
    NJ_FIELD(v, m_AnimateUV);
    NJ_FIELD(v, m_UVTime);
    NJ_FIELD(v, m_ImpactEffect);
    NJ_FIELD(v, m_MuzzleEffect);
}

void AnimatedBeam::OnInitialize()
{
    m_LineRenderer.Reset(GetComponent<Engine::LineRenderer>());
    m_InitialOffset = Engine::Random::Range(0.0f, MAX_INITIAL_OFFSET);
}

void AnimatedBeam::OnUpdate(float deltaTime)
{
    CastBeam();
    AnimateTexture(deltaTime);
}

void AnimatedBeam::CastBeam()
{
    const Engine::Vector3 from = Position();
    const Engine::Vector3 forward = Forward();
    const float range = Range();
    Utils::RaycastUtils::HitBuffer& hits = Utils::RaycastUtils::RaycastHits();
    const int count = Engine::Physics::SphereCastAll(from, RADIUS, forward, hits, range, m_LayerMask,
                                                     Engine::EQueryTriggerInteraction::Ignore);
    // A copy is taken, so later queries may reuse the shared buffer while this hit is still in
    // use.
    const Engine::RaycastHit hit = Utils::RaycastUtils::GetFirstHitInfo(hits, count);
    if (!hit.GetCollider())
    {
        m_Length = range;
        m_EndPoint = from + forward * range;
    }
    else
    {
        ProcessHit(hit);
        // A beam that starts inside a collider has no length.
        const Engine::Vector3 point = hit.Distance() > 0 ? hit.Point() : from;
        m_Length = (point - from).Magnitude();
        m_EndPoint = point - forward * END_OFFSET;
    }
    if (Engine::SceneObject* impact = m_ImpactEffect.Get()) impact->GetTransform().SetPosition(m_EndPoint);
    Engine::LineRenderer* line = m_LineRenderer.Get();
    if (!line) return;
    if (line->PositionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(1, Engine::Vector3(0, 0, m_Length));
    // A length of 20 with a scale of 10 gives 20 repeats of the texture.
    if (Engine::Material* material = line->GetMaterial())
        material->SetTextureScale(TEXTURE, Engine::Vector2(m_Length * m_BeamScale / 10, 1));
}

void AnimatedBeam::AnimateTexture(float deltaTime)
{
    if (!m_AnimateUV) return;
    m_AnimationUVTime += deltaTime;
    if (m_AnimationUVTime > 1) m_AnimationUVTime = 0;
    Engine::LineRenderer* line = m_LineRenderer.Get();
    // With an initial offset of 2, an m_UVTime of 3 and 0.5 s elapsed the offset is 3.5; once a
    // second has passed it starts over from 2.
    if (Engine::Material* material = line ? line->GetMaterial() : nullptr)
        material->SetTextureOffset(TEXTURE, Engine::Vector2(m_InitialOffset + m_UVTime * m_AnimationUVTime, 0));
}

} // namespace Game::Gameplay
