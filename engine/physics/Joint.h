#pragma once
// Holds its object's rigid body to another at a point, within limits: the other may swing away from
// the joint's axis by up to the swing limit and twist about it by up to the twist limit, as a ragdoll's
// bones do once their bodies are dynamic. Both bodies and the joint must be enabled for it to hold.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine
{

class Rigidbody;
class PhysicsWorld;
namespace PhysicsDetail
{
struct JointState;
}

class Joint : public Component
{
public:
    Joint();
    ~Joint() override;

    /// The body held to this object's body: the one set here, else the one on the object at
    /// `ConnectedBodyPath` in the scene; null when neither is there.
    Rigidbody* ConnectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    /// Path from the scene root of the connected body's object ("Root/Child"), as scene files name it.
    const std::string& ConnectedBodyPath() const { return m_ConnectedBody; }
    void SetConnectedBodyPath(std::string path);

    /// The point held, in this object's local space.
    Vector3 Anchor() const { return m_Anchor; }
    void SetAnchor(Vector3 anchor);
    /// The twist axis, in this object's local space.
    Vector3 Axis() const { return m_Axis; }
    void SetAxis(Vector3 axis);
    /// Degrees either way, 0 to 180.
    float SwingLimit() const { return m_SwingLimit; }
    void SetSwingLimit(float degrees);
    float TwistLimit() const { return m_TwistLimit; }
    void SetTwistLimit(float degrees);

    /// The bodies are held together now (both present, enabled and distinct).
    bool IsConnected() const;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    friend class PhysicsWorld;
    void Changed();

    std::string m_ConnectedBody;
    Vector3 m_Anchor;
    Vector3 m_Axis{1, 0, 0};
    float m_SwingLimit = 45;
    float m_TwistLimit = 30;
    Ref<Rigidbody> m_Connected;
    std::unique_ptr<PhysicsDetail::JointState> m_State;
};

} // namespace Engine
