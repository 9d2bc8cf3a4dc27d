/*
 * Stores which body a joint connects to and its limits, and leaves the holding itself to the
 * physics world. Enabling adds the joint to the world; disabling, destroying or destructing it
 * removes it. Each setter ends in Changed, which has the world detach the joint so that old
 * settings do not stay in force.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine
{

Joint::Joint() = default;

Joint::~Joint()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveJoint(this);
}

Rigidbody* Joint::ConnectedBody() const
{
    // A directly set body hides the path for as long as the reference yields one. The path is
    // looked up again on each call, so the result follows changes in the scene.
    if (Rigidbody* rb = m_Connected.Get()) return rb;
    if (m_ConnectedBody.empty() || !GetSceneObject() || !GetSceneObject()->GetScene()) return nullptr;
    SceneObject* o = GetSceneObject()->GetScene()->FindByPath(m_ConnectedBody);
    return o ? o->GetComponent<Rigidbody>() : nullptr;
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    m_Connected = Ref<Rigidbody>(body);
    Changed();
}

void Joint::SetConnectedBodyPath(std::string path)
{
    m_ConnectedBody = std::move(path);
    Changed();
}

void Joint::SetAnchor(Vector3 anchor)
{
    m_Anchor = anchor;
    Changed();
}

void Joint::SetAxis(Vector3 axis)
{
    // A near-zero axis has no usable direction and falls back to X; {0, 0, 2} is stored as {0, 0,
    // 1}.
    m_Axis = axis.SqrMagnitude() > 1e-12f ? axis.Normalized() : Vector3{1, 0, 0};
    Changed();
}

void Joint::SetSwingLimit(float degrees)
{
    m_SwingLimit = Mathf::Clamp(degrees, 0.0f, 180.0f);
    Changed();
}

void Joint::SetTwistLimit(float degrees)
{
    m_TwistLimit = Mathf::Clamp(degrees, 0.0f, 180.0f);
    Changed();
}

bool Joint::IsConnected() const
{
    PhysicsWorld* w = PhysicsWorld::Get();
    return w && w->JointHolds(this);
}

void Joint::Changed()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->DetachJoint(this);
}

void Joint::Reflect(FieldVisitor& v)
{
    // Only the path is visited; a body set by pointer is not.
    NJ_FIELD(v, m_ConnectedBody);
    NJ_FIELD(v, m_Anchor);
    NJ_FIELD(v, m_Axis);
    NJ_FIELD(v, m_SwingLimit);
    NJ_FIELD(v, m_TwistLimit);
}

void Joint::OnEnable() { PhysicsWorld::Ensure().AddJoint(this); }

void Joint::OnDisable()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveJoint(this);
}

void Joint::OnDestroyed()
{
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveJoint(this);
}

NJ_REGISTER_TYPE(Joint, "Engine.Physics.Joint", Component);

} // namespace Engine
