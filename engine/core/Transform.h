#pragma once
// Position, rotation and scale of a scene object relative to its parent, with world accessors.
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine
{

class SceneObject;

class Transform
{
public:
    explicit Transform(SceneObject* owner) : m_Owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject* GetSceneObject() const { return m_Owner; }
    /// The parent's transform, or null for a root.
    Transform* Parent() const;

    Vector3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 s);
    Vector3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// Product of the scales up the hierarchy (exact without rotated non-uniform scales).
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().InverseAffine(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());

    /// Set on every change of the transform or of an ancestor; cleared by whoever reads it.
    bool HasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool v) { m_HasChanged = v; }

    /// A system that mirrors transforms (physics, the game's spatial indexes) learns of every change to
    /// the transforms it marks watched on its own channel, an ancestor's change included, so it never
    /// has to poll the unchanged ones. A watcher reads the transform (refreshing it) before it expects
    /// to hear of the next change.
    using Watcher = void (*)(Transform& changed);
    static constexpr int WATCH_CHANNELS = 2;
    static void SetWatcher(Watcher watcher, int channel = 0);
    void SetWatched(bool watched, int channel = 0)
    {
        const auto bit = static_cast<uint8_t>(1u << channel);
        m_Watched = static_cast<uint8_t>(watched ? (m_Watched | bit) : (m_Watched & ~bit));
    }

private:
    friend class SceneObject;
    void MarkDirty();
    void Refresh() const;

    SceneObject* m_Owner;
    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::One();
    bool m_HasChanged = true;
    uint8_t m_Watched = 0; // one bit per watcher channel
    mutable bool m_Dirty = true;
    mutable Matrix4x4 m_World;
    mutable Quaternion m_WorldRotation;
};

} // namespace Engine
