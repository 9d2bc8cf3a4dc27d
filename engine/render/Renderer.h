#pragma once
// Renderers as state: their materials, shadow flags and visibility; line and trail renderers with points.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine
{

enum class EShadowCastingMode : int
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3
};

class Renderer : public Component
{
public:
    /// The shared materials by resource path, one per slot; resolved when the renderer wakes.
    const std::vector<std::string>& MaterialPaths() const { return m_Materials; }
    void SetMaterialPaths(std::vector<std::string> paths);

    size_t MaterialCount() const { return m_Shared.size(); }
    const std::vector<std::shared_ptr<const Material>>& SharedMaterials() const { return m_Shared; }
    /// Replaces the shared materials; per-renderer instances are dropped.
    void SetSharedMaterials(std::vector<std::shared_ptr<const Material>> materials);
    /// The first slot's own instance (copied from the shared material on first use); null without slots.
    Material* GetMaterial();
    /// Every slot's own instance.
    std::vector<Material*> GetMaterials();
    /// Replaces every slot with the given instances (one may fill several slots).
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// Puts one instance in every slot (at least one slot).
    void ReplaceAllMaterials(std::shared_ptr<Material> material);
    /// What a slot draws with: its instance when it has one, else its shared material.
    const Material* MaterialAt(size_t slot) const;

    EShadowCastingMode ShadowCastingMode() const { return m_ShadowCastingMode; }
    void SetShadowCastingMode(EShadowCastingMode mode) { m_ShadowCastingMode = mode; }
    bool ReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool v) { m_ReceiveShadows = v; }
    /// Keeps the renderer out of drawing without disabling it (quality levels use this).
    bool ForceRenderingOff() const { return m_ForceRenderingOff; }
    void SetForceRenderingOff(bool v) { m_ForceRenderingOff = v; }
    /// Would be drawn: enabled, on an active object and not forced off.
    bool IsVisible() const { return IsActiveAndEnabled() && !m_ForceRenderingOff; }

    void Reflect(FieldVisitor& v) override;
    void Awake() override;

private:
    void ResolvePaths();
    std::vector<std::string> m_Materials;
    EShadowCastingMode m_ShadowCastingMode = EShadowCastingMode::On;
    bool m_ReceiveShadows = true;
    bool m_ForceRenderingOff = false;

    std::vector<std::shared_ptr<const Material>> m_Shared;
    std::vector<std::shared_ptr<Material>> m_Instances;
};

class MeshRenderer : public Renderer
{
public:
    /// The mesh's bounding box in the object's local space, as the scene file gives it; empty (zero
    /// size) when it gives none. A box collider added later takes its size and centre from it.
    Bounds LocalBounds() const { return {m_LocalBoundsCenter, m_LocalBoundsSize * 0.5f}; }
    void SetLocalBounds(const Bounds& bounds);
    bool HasLocalBounds() const { return m_LocalBoundsSize.SqrMagnitude() > 0; }

    /// The mesh by resource path; empty for none.
    const std::string& MeshPath() const { return m_Mesh.Path(); }
    void SetMeshPath(std::string path) { m_Mesh.SetPath(std::move(path)); }
    /// The mesh, loaded on first use; null without one or when its file is missing or faulty.
    const Mesh* GetMesh() const { return m_Mesh.Get(); }

    void Reflect(FieldVisitor& v) override;

private:
    AssetRef<Mesh> m_Mesh;
    Vector3 m_LocalBoundsCenter;
    Vector3 m_LocalBoundsSize;
};

class SkinnedMeshRenderer : public Renderer
{
};

enum class ELineTextureMode : int
{
    Stretch = 0,
    Tile = 1,
    DistributePerSegment = 2,
    RepeatPerSegment = 3
};

class LineRenderer : public Renderer
{
public:
    size_t PositionCount() const { return m_Positions.size(); }
    void SetPositionCount(size_t n) { m_Positions.resize(n); }
    /// Ignored outside the points.
    void SetPosition(size_t i, Vector3 p);
    Vector3 GetPosition(size_t i) const { return i < m_Positions.size() ? m_Positions[i] : Vector3::Zero(); }
    const std::vector<Vector3>& Positions() const { return m_Positions; }
    void SetPositions(std::vector<Vector3> points) { m_Positions = std::move(points); }
    /// The last point: where the line ends.
    void SetEndPoint(Vector3 p);

    bool UseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool v) { m_UseWorldSpace = v; }
    float StartWidth() const { return m_StartWidth; }
    float EndWidth() const { return m_EndWidth; }
    void SetWidth(float start, float end)
    {
        m_StartWidth = start;
        m_EndWidth = end;
    }
    ELineTextureMode TextureMode() const { return m_TextureMode; }
    void SetTextureMode(ELineTextureMode mode) { m_TextureMode = mode; }
    /// Total length of the line through its points.
    float Length() const;

    void Reflect(FieldVisitor& v) override;

private:
    std::vector<Vector3> m_Positions;
    bool m_UseWorldSpace = true;
    float m_StartWidth = 0.1f;
    float m_EndWidth = 0.1f;
    ELineTextureMode m_TextureMode = ELineTextureMode::Stretch;
};

/// Leaves points behind its object as it moves; each point lives m_Time seconds. Switching the
/// renderer or its object off drops the points, so a trail switched off and on starts afresh.
class TrailRenderer : public Renderer
{
public:
    float TrailTime() const { return m_Time; }
    void SetTrailTime(float seconds) { m_Time = seconds < 0 ? 0 : seconds; }
    float MinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float d) { m_MinVertexDistance = d < 0 ? 0 : d; }
    bool Emitting() const { return m_Emitting; }
    void SetEmitting(bool v) { m_Emitting = v; }
    size_t PositionCount() const { return m_Points.size(); }
    Vector3 GetPosition(size_t i) const { return i < m_Points.size() ? m_Points[i].Position : Vector3::Zero(); }
    void Clear() { m_Points.clear(); }

    /// Adds the object's position when it moved far enough and drops expired points.
    void Sample();

    void Reflect(FieldVisitor& v) override;
    void OnLateFrame(float dt) override;
    void OnDisable() override;

private:
    struct Point
    {
        Vector3 Position;
        double Born = 0;
    };
    float m_Time = 5;
    float m_MinVertexDistance = 0.1f;
    bool m_Emitting = true;
    std::vector<Point> m_Points;
};

} // namespace Engine
