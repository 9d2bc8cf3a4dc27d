// The character controller's move: depenetration, the step-up, the slide along what it meets and the
// step down to the ground, with the hits reported to its object's components afterwards.
#include <algorithm>
#include <cmath>

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsHelpers.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine
{

using namespace PhysicsDetail;

// ---------------------------------------------------------------------------------------------
// Character controller

bool PhysicsWorld::ControllerSweep(CharacterController* cc, const btConvexShape& shape, Vector3 from,
                                   Vector3 dir, float dist, RaycastHit& hit)
{
    const QueryFilter f = ControllerFilter(cc);
    RaycastHit hits[8];
    int n = Sweep(shape, from, Quaternion::Identity(), dir, dist, f, hits, false, EHitOrder::ByDistance);
    for (int i = 0; i < n; ++i)
    {
        if (hits[i].m_Distance == 0 && hits[i].m_Point == Vector3::Zero()) continue; // touching at the start
        if (IsIgnored(cc, hits[i].m_Collider)) continue;
        hit = hits[i];
        return true;
    }
    return false;
}

void PhysicsWorld::Depenetrate(CharacterController* cc, const btConvexShape& shape, Vector3& pos)
{
    const QueryFilter f = ControllerFilter(cc);
    for (int iter = 0; iter < 4; ++iter)
    {
        btCollisionObject q;
        q.setCollisionShape(const_cast<btConvexShape*>(&shape));
        q.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        PenetrationCollector cb(f, &q);
        m_World->contactTest(&q, cb);
        if (!cb.any) return;
        pos += FromBt(cb.push) + FromBt(cb.push).Normalized() * (cc->SkinWidth() * 0.5f);
    }
}

ECollisionFlags PhysicsWorld::MoveController(CharacterController* cc, Vector3 motion)
{
    Transform& t = cc->GetSceneObject()->GetTransform();
    Vector3 objStart = t.Position();
    // Not in the world yet (moved by a sibling before its own OnEnable ran), or without a shape.
    if (!cc->m_Body || !cc->m_Body->active || !cc->m_Body->shape)
    {
        t.SetPosition(objStart + motion);
        return ECollisionFlags::None;
    }
    ColliderBody& b = *cc->m_Body;
    SyncCollider(cc, false);
    const auto& shape = static_cast<const btConvexShape&>(*b.shape);
    Vector3 start = objStart + b.scaledCenter;
    float skin = cc->SkinWidth();
    float slopeCos = std::cos(cc->SlopeLimit() * Mathf::Deg2Rad);
    Vector3 startPos = start;
    Depenetrate(cc, shape, startPos);

    std::vector<ControllerColliderHit> reports;
    ECollisionFlags flags = ECollisionFlags::None;
    Vector3 horizontal{motion.x, 0, motion.z};
    float vertical = motion.y;
    auto report = [&](const RaycastHit& h, Vector3 moveDir, float moveLen)
    {
        ControllerColliderHit r;
        r.m_Controller = cc;
        r.m_Collider = h.m_Collider;
        r.m_Point = h.m_Point;
        r.m_Normal = h.m_Normal;
        r.m_MoveDirection = moveDir;
        r.m_MoveLength = moveLen;
        reports.push_back(r);
    };

    // The capsule's contact normal is tilted on edges; the surface under the contact decides walkability.
    auto surfaceNormal = [&](const RaycastHit& h, Vector3 capsulePos)
    {
        Vector3 toAxis{capsulePos.x - h.m_Point.x, 0, capsulePos.z - h.m_Point.z};
        float l = toAxis.Magnitude();
        Vector3 o = h.m_Point + Vector3::Up() * 0.05f - (l > 1e-5f ? toAxis / l * 0.01f : Vector3::Zero());
        QueryFilter f;
        f.layerMask = Physics::GetLayerCollisionMask(cc->GetSceneObject()->Layer());
        f.hitTriggers = false;
        f.exclude = cc;
        RaycastHit r;
        if (Ray(o, Vector3::Down(), 0.1f, f, {&r, 1}, true, EHitOrder::ByDistance) &&
            r.m_Collider == h.m_Collider)
            return r.m_Normal;
        return h.m_Normal;
    };

    auto attempt = [&](bool onGround, Vector3& pos, ECollisionFlags& fl) -> Vector3
    {
        bool allowStep = onGround;
        pos = startPos;
        fl = ECollisionFlags::None;
        reports.clear();
        Vector3 groundNormal = Vector3::Zero();
        float stepUp = (allowStep && horizontal.SqrMagnitude() > 1e-12f) ? cc->StepOffset() : 0.0f;
        float up = stepUp + std::max(vertical, 0.0f);
        float climbed = 0;
        RaycastHit h;
        if (up > 0)
        {
            if (ControllerSweep(cc, shape, pos, Vector3::Up(), up + skin, h))
            {
                climbed = std::max(0.0f, std::min(up, h.m_Distance - skin));
                if (vertical > 0 && climbed < up - 1e-5f)
                {
                    fl = fl | ECollisionFlags::Above;
                    report(h, Vector3::Up(), up);
                }
            }
            else
                climbed = up;
            pos.y += climbed;
        }
        float stepClimbed = std::min(climbed, stepUp);
        Vector3 remaining = horizontal;
        for (int i = 0; i < 5 && remaining.SqrMagnitude() > 1e-10f; ++i)
        {
            float len = remaining.Magnitude();
            Vector3 dir = remaining / len;
            if (!ControllerSweep(cc, shape, pos, dir, len + skin, h))
            {
                pos += remaining;
                break;
            }
            float d = std::max(0.0f, std::min(len, h.m_Distance - skin));
            pos += dir * d;
            fl = fl | ECollisionFlags::Sides;
            report(h, dir, len);
            Vector3 n = h.m_Normal;
            if (n.y < slopeCos - 1e-4f)
            {
                n.y = 0;
                if (n.SqrMagnitude() < 1e-8f) break;
                n = n.Normalized();
            }
            remaining = Vector3::ProjectOnPlane(dir * (len - d), n);
            if (n.y < slopeCos - 1e-4f) remaining.y = 0;
        }
        float down = stepClimbed + std::max(-vertical, 0.0f);
        // Walking on from the ground, it follows the ground down by up to the step offset (slopes and
        // stairs going down); a larger drop, or a surface too steep to stand on, is left to falling.
        float snap =
            (onGround && vertical <= 0 && horizontal.SqrMagnitude() > 1e-12f) ? cc->StepOffset() : 0.0f;
        float reach = down + snap;
        if (ControllerSweep(cc, shape, pos, Vector3::Down(), reach + 2 * skin, h))
        {
            bool ground = h.m_Distance <= down + 1.5f * skin;
            bool snapped = false;
            if (!ground && h.m_Distance <= reach + 1.5f * skin)
            {
                Vector3 at = pos - Vector3::Up() * std::max(0.0f, h.m_Distance - skin);
                Vector3 n = surfaceNormal(h, at);
                ground = snapped = n.y >= slopeCos - 1e-4f;
            }
            float d = std::max(0.0f, std::min(ground ? reach : down, h.m_Distance - skin));
            pos.y -= d;
            if (ground)
            {
                fl = fl | ECollisionFlags::Below;
                groundNormal = surfaceNormal(h, pos);
                if (vertical < 0 || stepClimbed > 0 || snapped) report(h, Vector3::Down(), down);
            }
        }
        else
            pos.y -= down;
        return groundNormal;
    };

    Vector3 pos;
    // Steps are climbed from the ground only, never in mid-air.
    Vector3 ground = attempt(cc->IsGrounded(), pos, flags);
    bool steep = HasFlag(flags, ECollisionFlags::Below) && ground.y < slopeCos - 1e-4f;
    if (steep && pos.y > startPos.y + 1e-3f)
        attempt(false, pos, flags);
    else if (HasFlag(flags, ECollisionFlags::Sides) && cc->IsGrounded() && horizontal.SqrMagnitude() > 1e-12f)
    {
        // The step up may lift the capsule into the edge of a low ceiling ahead (a crawl space entered
        // from a taller room); walking on level is kept when it goes further.
        const std::vector<ControllerColliderHit> steppedReports = reports;
        Vector3 level;
        ECollisionFlags levelFlags = ECollisionFlags::None;
        attempt(false, level, levelFlags);
        const auto across = [&](Vector3 p) {
            return Vector3{p.x - startPos.x, 0, p.z - startPos.z}.Magnitude();
        };
        if (across(level) > across(pos) + 1e-4f)
        {
            pos = level;
            flags = levelFlags;
        }
        else
            reports = steppedReports;
    }

    Vector3 objEnd = pos - b.scaledCenter;
    t.SetPosition(objEnd);
    SyncCollider(cc, true);
    float dt = Time::DeltaTime();
    cc->m_Velocity = dt > 0 ? (objEnd - objStart) / dt : Vector3::Zero();
    cc->m_Flags = flags;
    if (!reports.empty())
    {
        // Every component on the controller's object hears every hit; a snapshot, since a listener may
        // add, remove or switch components (or destroy the controller) as it hears one.
        Ref<CharacterController> self(cc);
        SceneObject* o = cc->GetSceneObject();
        std::vector<Ref<Component>> listeners;
        std::vector<Ref<Collider>> touched;
        for (auto& r : reports)
            touched.emplace_back(r.m_Collider);
        for (size_t i = 0; i < o->ComponentCount(); ++i)
            listeners.emplace_back(o->ComponentAt(i));
        {
            Busy busy(*this);
            for (size_t k = 0; k < reports.size(); ++k)
                for (auto& l : listeners)
                {
                    if (!self.Get() || !touched[k].Get()) break;
                    const ControllerColliderHit& r = reports[k];
                    Component* c = l.Get();
                    if (!c || !c->IsActiveAndEnabled() || c->IsDestroyed()) continue;
                    Detail::CallHook(c, "OnControllerColliderHit",
                                     [c, &r] { c->OnControllerColliderHit(r); });
                }
        }
        if (m_ReleasePending && m_Colliders.empty() && m_Bodies.empty()) delete this;
    }
    return flags;
}

} // namespace Engine
