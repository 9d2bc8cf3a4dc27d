/*
 * Stores each pose relative to the parent and derives the world matrix and rotation only when they
 * are read. A local setter that changes something calls MarkDirty, which flags the subtree and
 * tells watchers; a world getter calls Refresh, which brings the ancestors up to date first. World
 * setters convert into the parent's space and then use the local setters, so every pose write
 * shares one change check.
 */
#include "engine/core/Transform.h"

#include <cstring>

#include "engine/core/SceneObject.h"

namespace Engine
{

Transform* Transform::Parent() const
{
    SceneObject* p = m_Owner->Parent();
    return p ? &p->GetTransform() : nullptr;
}

namespace
{
// One table serves all transforms; a null entry means nobody listens on that channel.
Transform::Watcher s_Watchers[Transform::WATCH_CHANNELS] = {};

// The same bits (a zero's sign included): writing them again changes nothing a reader could see.
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

void Transform::SetWatcher(Watcher watcher, int channel)
{
    if (channel >= 0 && channel < WATCH_CHANNELS) s_Watchers[channel] = watcher;
}

void Transform::MarkDirty()
{
    // A dirty transform's subtree is dirty too (a transform is only cleaned after its ancestors), and
    // its watcher already knows: a further change has nothing new to tell.
    if (m_Dirty && m_HasChanged) return;
    // Both flags are set before the watchers run, so a watcher reading the world pose recomputes
    // it instead of getting the old cached one.
    m_Dirty = true;
    m_HasChanged = true;
    if (m_Watched)
        for (int c = 0; c < WATCH_CHANNELS; ++c)
            if ((m_Watched >> c & 1u) && s_Watchers[c]) s_Watchers[c](*this);
    for (size_t i = 0; i < m_Owner->ChildCount(); ++i) m_Owner->Child(i)->GetTransform().MarkDirty();
}

void Transform::Refresh() const
{
    if (!m_Dirty) return;
    Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    if (Transform* p = Parent())
    {
        // Asking the parent for its matrix refreshes it in turn, so the recursion climbs until it
        // meets a clean ancestor or the root.
        m_World = p->LocalToWorldMatrix() * local;
        m_WorldRotation = (p->Rotation() * m_LocalRotation).Normalized();
    }
    else
    {
        m_World = local;
        m_WorldRotation = m_LocalRotation;
    }
    m_Dirty = false;
}

// The reference points at the cache, whose contents change with a later refresh; copy it to keep a
// pose.
const Matrix4x4& Transform::LocalToWorldMatrix() const
{
    Refresh();
    return m_World;
}

// A write of what the transform already holds (a standing agent's position written every frame) is no
// change: its subtree and watchers are not told, so nothing downstream re-reads it.
void Transform::SetLocalPosition(Vector3 p)
{
    if (SameBits(p, m_LocalPosition)) return;
    m_LocalPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q)
{
    // Normalized before comparing because the stored value is normalized; otherwise rewriting the
    // same unnormalized input would count as a change every time.
    const Quaternion n = q.Normalized();
    if (SameBits(n, m_LocalRotation)) return;
    m_LocalRotation = n;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s)
{
    if (SameBits(s, m_LocalScale)) return;
    m_LocalScale = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q)
{
    const Quaternion n = q.Normalized();
    if (SameBits(p, m_LocalPosition) && SameBits(n, m_LocalRotation)) return;
    // Both fields are written before the single MarkDirty, so a watcher does not see the new
    // position with the old rotation.
    m_LocalPosition = p;
    m_LocalRotation = n;
    MarkDirty();
}

Vector3 Transform::Position() const
{
    Refresh();
    return {m_World.m[12], m_World.m[13], m_World.m[14]};
}

void Transform::SetPosition(Vector3 p)
{
    Transform* parent = Parent();
    // With an unrotated parent at x = 10 and scale 2, world x = 12 is stored as local x = 1.
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const
{
    Refresh();
    return m_WorldRotation;
}

void Transform::SetRotation(Quaternion q)
{
    Transform* parent = Parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q)
{
    Transform* parent = Parent();
    if (parent)
        SetLocalPositionAndRotation(parent->InverseTransformPoint(p), Quaternion::Inverse(parent->Rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

Vector3 Transform::LossyScale() const
{
    Vector3 s = m_LocalScale;
    for (Transform* p = Parent(); p; p = p->Parent()) s = Vector3::Scale(s, p->m_LocalScale);
    return s;
}

void Transform::Translate(Vector3 delta, bool worldSpace)
{
    // TransformDirection only rotates, so a local delta keeps its length whatever the scale.
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace)
{
    Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(m_LocalRotation * r);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees)
{
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    // The offset and the orientation turn together, so the object keeps the same side towards the
    // point.
    SetPositionAndRotation(point + r * (Position() - point), r * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up)
{
    Vector3 d = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left as it
    // is.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

} // namespace Engine
