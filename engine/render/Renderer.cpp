/*
 * Holds the state renderers draw from: material slots, local bounds, line points and trail points.
 * Materials arrive as paths, which ResolvePaths turns into shared materials, or are set directly;
 * a slot gets its own copy only when GetMaterials is asked for it, and MaterialAt prefers that
 * copy. m_Shared and m_Instances have the same length at all times, so one slot index serves both.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine
{

NJ_REGISTER_TYPE(Renderer, "Engine.Renderer", Component);
NJ_REGISTER_TYPE(MeshRenderer, "Engine.MeshRenderer", Renderer);
NJ_REGISTER_TYPE(SkinnedMeshRenderer, "Engine.SkinnedMeshRenderer", Renderer);
NJ_REGISTER_TYPE(LineRenderer, "Engine.LineRenderer", Renderer);
NJ_REGISTER_TYPE(TrailRenderer, "Engine.TrailRenderer", Renderer);

void Renderer::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Materials);
    NJ_FIELD(v, m_ShadowCastingMode);
    NJ_FIELD(v, m_ReceiveShadows);
    NJ_FIELD(v, m_ForceRenderingOff);
}

void MeshRenderer::SetLocalBounds(const Bounds& bounds)
{
    m_LocalBoundsCenter = bounds.center;
    // A negative size becomes zero, which HasLocalBounds reports as no bounds.
    m_LocalBoundsSize = Vector3::Max(bounds.Size(), Vector3::Zero());
}

void MeshRenderer::Reflect(FieldVisitor& v)
{
    Renderer::Reflect(v);
    NJ_FIELD(v, m_Mesh);
    NJ_FIELD(v, m_LocalBoundsCenter);
    NJ_FIELD(v, m_LocalBoundsSize);
}

void Renderer::Awake()
{
    // Materials set by code before waking are kept; the paths are resolved only when no slot
    // exists yet.
    if (m_Shared.empty() && !m_Materials.empty()) ResolvePaths();
}

void Renderer::SetMaterialPaths(std::vector<std::string> paths)
{
    m_Materials = std::move(paths);
    ResolvePaths();
}

void Renderer::ResolvePaths()
{
    std::vector<std::shared_ptr<const Material>> shared;
    for (const auto& path : m_Materials)
    {
        auto m = Materials::Find(path);
        if (!m)
        {
            // The slot stays, with an empty material of that name, so slot indices keep their meaning.
            const SceneObject* o = GetSceneObject();
            const std::string where =
                o ? (o->GetScene() ? "scene " + o->GetScene()->Name() + ", " : std::string()) + "object " + o->Path()
                  : std::string("renderer");
            Log::Error(where + ": material '" + path + "' is not known");
            m = std::make_shared<const Material>(path);
        }
        shared.push_back(std::move(m));
    }
    SetSharedMaterials(std::move(shared));
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<const Material>> materials)
{
    m_Shared = std::move(materials);
    // One empty instance per slot keeps the two vectors the same length, which GetMaterials and
    // MaterialAt index without a check.
    m_Instances.assign(m_Shared.size(), nullptr);
}

// Copies each shared material the first time, so edits stay with this renderer; "Stone" becomes
// "Stone (Instance)" once. The renderer keeps ownership, so the pointers are good only until the
// slots are replaced.
std::vector<Material*> Renderer::GetMaterials()
{
    std::vector<Material*> out;
    for (size_t i = 0; i < m_Shared.size(); ++i)
    {
        if (!m_Instances[i])
        {
            m_Instances[i] = m_Shared[i] ? std::make_shared<Material>(*m_Shared[i]) : std::make_shared<Material>();
            m_Instances[i]->SetName(m_Instances[i]->Name() + " (Instance)");
        }
        out.push_back(m_Instances[i].get());
    }
    return out;
}

Material* Renderer::GetMaterial()
{
    // This gives every slot its own instance, not just the first.
    auto all = GetMaterials();
    return all.empty() ? nullptr : all.front();
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials)
{
    // The shared list must be filled first, since the next line moves the vector away.
    m_Shared.assign(materials.begin(), materials.end());
    m_Instances = std::move(materials);
}

void Renderer::ReplaceAllMaterials(std::shared_ptr<Material> material)
{
    // Three slots get three pointers to the same material, so one edit shows in all; a renderer
    // without slots gains one.
    SetMaterials(std::vector<std::shared_ptr<Material>>(std::max<size_t>(m_Shared.size(), 1), material));
}

const Material* Renderer::MaterialAt(size_t slot) const
{
    if (slot >= m_Shared.size()) return nullptr;
    return m_Instances[slot] ? m_Instances[slot].get() : m_Shared[slot].get();
}

// ---- line ----

void LineRenderer::Reflect(FieldVisitor& v)
{
    Renderer::Reflect(v);
    NJ_FIELD(v, m_Positions);
    NJ_FIELD(v, m_UseWorldSpace);
    NJ_FIELD(v, m_StartWidth);
    NJ_FIELD(v, m_EndWidth);
    NJ_FIELD(v, m_TextureMode);
}

void LineRenderer::SetPosition(size_t i, Vector3 p)
{
    if (i < m_Positions.size()) m_Positions[i] = p;
}

void LineRenderer::SetEndPoint(Vector3 p)
{
    // An empty line gets a default first point as well, so that it has two ends.
    if (m_Positions.empty()) m_Positions.resize(2);
    m_Positions.back() = p;
}

float LineRenderer::Length() const
{
    float total = 0;
    for (size_t i = 1; i < m_Positions.size(); ++i) total += Vector3::Distance(m_Positions[i - 1], m_Positions[i]);
    return total;
}

// ---- trail ----

void TrailRenderer::Reflect(FieldVisitor& v)
{
    Renderer::Reflect(v);
    NJ_FIELD(v, m_Time);
    NJ_FIELD(v, m_MinVertexDistance);
    NJ_FIELD(v, m_Emitting);
}

void TrailRenderer::Sample()
{
    const double now = Engine::Time::TimeSinceStartup();
    // Expired points go first: once the last one is gone, a new point is laid even if the object
    // stands still. With m_Time 5, a point born at 10 goes after 15. This runs while not emitting
    // too, so the trail fades out.
    std::erase_if(m_Points, [&](const Point& p) { return now - p.Born > m_Time; });
    if (!m_Emitting || !GetSceneObject()) return;
    const Vector3 here = GetTransform().Position();
    if (m_Points.empty() || Vector3::Distance(m_Points.back().Position, here) >= m_MinVertexDistance)
        m_Points.push_back({here, now});
}

void TrailRenderer::OnLateFrame(float) { Sample(); }

void TrailRenderer::OnDisable() { Clear(); }

} // namespace Engine
