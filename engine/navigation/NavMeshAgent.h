#pragma once
// A navigation agent: follows path corners on the mesh with its own steering (speed, acceleration,
// turning), stops within its stopping distance, and halts at off-mesh links until game code
// completes them.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMesh.h"

namespace Engine
{

class OffMeshLink;
class NavMeshSurface;

struct OffMeshLinkData
{
    bool m_Valid = false;
    bool m_Activated = false;
    Vector3 m_StartPos;
    Vector3 m_EndPos;
    Ref<OffMeshLink> m_OffMeshLink;
    /// The scene object the link belongs to.
    SceneObject* Owner() const;
};

class NavMeshAgent : public Component
{
public:
    /// Plans a path to `target`; false, with the path dropped, when the agent is off the mesh, no polygon
    /// lies near the target or no path leads towards it. A partial path is accepted. On a link the path is
    /// planned from the link's end.
    bool SetDestination(Vector3 target);
    /// The destination as set, not snapped to the mesh.
    Vector3 Destination() const { return m_Destination; }
    /// Follows a path computed with CalculatePath; false when it is invalid or runs through no polygons.
    bool SetPath(const NavMeshPath& path);
    const NavMeshPath& Path() const { return m_Path; }
    void ResetPath();
    bool HasPath() const { return m_HasPath; }
    bool PathPending() const { return false; }
    ENavMeshPathStatus PathStatus() const { return m_Path.Status(); }
    /// Along the corners to the end of the path; 0 without a path.
    float RemainingDistance() const;
    bool IsStopped() const { return m_IsStopped; }
    void SetIsStopped(bool stopped) { m_IsStopped = stopped; }
    void Stop() { m_IsStopped = true; }
    void Resume() { m_IsStopped = false; }
    /// Moves the agent to the mesh point nearest `position`, dropping its path; false when off the mesh.
    bool Warp(Vector3 position);
    bool IsOnNavMesh() const { return m_Poly != 0; }

    Vector3 Velocity() const { return m_Velocity; }
    void SetVelocity(Vector3 v) { m_Velocity = v; }
    /// The velocity the agent wants to reach, towards the steering target.
    Vector3 DesiredVelocity() const { return m_DesiredVelocity; }
    /// The next corner of the path.
    Vector3 SteeringTarget() const { return m_SteeringTarget; }
    /// The simulated position (differs from the object's when position updates are off).
    Vector3 NextPosition() const { return m_Position; }
    void SetNextPosition(Vector3 p);

    float Speed() const { return m_Speed; }
    void SetSpeed(float s) { m_Speed = s < 0 ? 0 : s; }
    float Acceleration() const { return m_Acceleration; }
    void SetAcceleration(float a) { m_Acceleration = a < 0 ? 0 : a; }
    float AngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float a) { m_AngularSpeed = a; }
    float Radius() const { return m_Radius; }
    void SetRadius(float r) { m_Radius = r < 0 ? 0 : r; }
    float Height() const { return m_Height; }
    void SetHeight(float h) { m_Height = h; }
    float StoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float d) { m_StoppingDistance = d < 0 ? 0 : d; }
    bool AutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool b) { m_AutoBraking = b; }
    int AreaMask() const { return m_AreaMask; }
    void SetAreaMask(int mask) { m_AreaMask = mask; }
    /// While on, the agent writes its position to the object and follows moves made by game code.
    bool UpdatePosition() const { return m_UpdatePosition; }
    void SetUpdatePosition(bool u);
    bool UpdateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool u) { m_UpdateRotation = u; }

    bool IsOnOffMeshLink() const { return m_OnLink; }
    const OffMeshLinkData& CurrentOffMeshLinkData() const { return m_LinkData; }
    /// Puts the agent at the link's end and re-plans its path from there. While the agent waits on a link,
    /// moves of its object by game code (a crossing) move the agent with it.
    void CompleteOffMeshLink();

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame(float dt) override;

private:
    bool Place(Vector3 position);
    void WritePosition();
    bool Replan();
    bool PlanFromLinkEnd();
    void RefreshCorners(bool full);
    void ClearCorners();
    void SetCorners(const float* points, const unsigned char* flags, const uint32_t* refs, int count);
    void UpdateRemaining();
    bool Advance(const uint32_t* visited, int count);
    void MeshChanged(NavMeshSurface& s);
    bool Repair(NavMeshSurface& s);

    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    float m_AngularSpeed = 120.0f;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoBraking = true;
    int m_AreaMask = -1;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;

    Vector3 m_Destination;
    NavMeshPath m_Path;
    bool m_HasPath = false;
    bool m_IsStopped = false;
    Vector3 m_Position;
    uint64_t m_Poly = 0;
    Vector3 m_Velocity;
    Vector3 m_DesiredVelocity;
    Vector3 m_SteeringTarget;
    // The straightened corners, from where they were last refreshed to the end of the path. They are
    // refreshed when the corridor changes or the agent passes the corner it steers to, never every frame.
    std::vector<Vector3> m_Corners;
    std::vector<int> m_CornerFlags;
    std::vector<uint64_t> m_CornerPolys;
    float m_TailLength = 0; // along the corners from the steering corner to the end
    float m_Remaining = 0;
    bool m_OnLink = false;
    OffMeshLinkData m_LinkData;
    int m_Generation = -1;
    Vector3 m_Written;
    bool m_HasWritten = false;
};

/// A link between two mesh points that agents cannot walk (a ledge, a ladder, a window); its ends
/// are points in the link object's local space.
class OffMeshLink : public Component
{
public:
    Vector3 StartPoint() const { return m_StartPoint; }
    void SetStartPoint(Vector3 p) { m_StartPoint = p; Changed(); }
    Vector3 EndPoint() const { return m_EndPoint; }
    void SetEndPoint(Vector3 p) { m_EndPoint = p; Changed(); }
    Vector3 StartWorld() const;
    Vector3 EndWorld() const;
    bool Activated() const { return m_Activated; }
    void SetActivated(bool a);
    bool BiDirectional() const { return m_BiDirectional; }
    void SetBiDirectional(bool b) { m_BiDirectional = b; Changed(); }
    int Area() const { return m_Area; }
    void SetArea(int a) { m_Area = a; Changed(); }
    /// Unique id of the link in the mesh.
    uint32_t LinkId() const { return m_Id; }

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    OffMeshLink();

private:
    void Changed();
    Vector3 m_StartPoint;
    Vector3 m_EndPoint{0, 0, 1};
    bool m_Activated = true;
    bool m_BiDirectional = true;
    int m_Area = 0;
    uint32_t m_Id = 0;
};

enum class ENavMeshObstacleShape : int
{
    Capsule = 0,
    Box = 1
};

/// Carves a hole in the mesh while enabled and carving, widened by the surface's agent radius as walls are;
/// moves re-carve it.
class NavMeshObstacle : public Component
{
public:
    ENavMeshObstacleShape Shape() const { return m_Shape; }
    void SetShape(ENavMeshObstacleShape s) { m_Shape = s; Recarve(); }
    Vector3 Center() const { return m_Center; }
    void SetCenter(Vector3 c) { m_Center = c; Recarve(); }
    /// Box size (local, scaled by the object).
    Vector3 Size() const { return m_Size; }
    void SetSize(Vector3 s) { m_Size = s; Recarve(); }
    float Radius() const { return m_Radius; }
    void SetRadius(float r) { m_Radius = r; Recarve(); }
    float Height() const { return m_Height; }
    void SetHeight(float h) { m_Height = h; Recarve(); }
    bool Carving() const { return m_Carve; }
    void SetCarving(bool c);

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame(float dt) override;

private:
    friend class NavMeshSurface;
    void Recarve();
    ENavMeshObstacleShape m_Shape = ENavMeshObstacleShape::Box;
    Vector3 m_Center;
    Vector3 m_Size = Vector3::One();
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    bool m_Carve = true;
    bool m_Added = false;
    uint32_t m_Ref = 0;
    Vector3 m_CarvedPos;
    Quaternion m_CarvedRot;
};

} // namespace Engine
