/*
 * Collects the shapes that components draw through GizmoUtils into a list for the renderer. The
 * constructor installs a sink that sorts shapes by kind into the shared state; Collect empties the
 * list, sets which kinds are kept and calls the debug-draw hooks, whose shapes come back through
 * that sink. The flags are read when a shape arrives, so they must be set before the hooks run.
 */
#include "app/DebugDrawing.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/Misc/GizmoUtils.h"

namespace Host
{

namespace
{
/// The twelve edges of an axis-aligned box.
void AddWireCube(Engine::DebugList& list, Engine::Vector3 center, Engine::Vector3 size, Engine::Color color)
{
    // The size is the full edge length, so corners lie half of it from the center.
    const Engine::Vector3 h = size * 0.5f;
    // Bits 0, 1 and 2 of the index pick the positive side in x, y and z: corner 5 is +x, -y, +z.
    auto corner = [&](int i) {
        return center + Engine::Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    };
    // Lines run only from a clear bit to the same bit set, so each edge is added once: corner 0
    // starts three, corner 7 none, twelve in all.
    for (int i = 0; i < 8; ++i)
        for (int axis : {1, 2, 4})
            if (!(i & axis)) list.AddLine(corner(i), corner(i | axis), color);
}
} // namespace

DebugDrawing::DebugDrawing() : m_State(std::make_shared<State>())
{
    Game::GizmoUtils::SetSink(
        [weak = std::weak_ptr<State>(m_State)](const Game::GizmoShape& shape)
        {
            // Holds the state until the shape is stored, even if its owner lets go meanwhile.
            const std::shared_ptr<State> state = weak.lock();
            if (!state) return;
            switch (shape.Kind)
            {
            case Game::GizmoShape::EKind::Line:
                if (state->Lines) state->List.AddLine(shape.From, shape.To, shape.Color);
                break;
            // Solid spheres are drawn as wire ones too.
            case Game::GizmoShape::EKind::WireSphere:
            case Game::GizmoShape::EKind::Sphere:
                if (state->Lines) state->List.AddWireSphere(shape.From, shape.Radius, shape.Color);
                break;
            case Game::GizmoShape::EKind::Label:
                if (state->Labels) state->List.AddLabel(shape.From, shape.Label, shape.Color);
                break;
            case Game::GizmoShape::EKind::WireCube:
                // For a cube, From is the center and To the size, not a second corner.
                if (state->Lines) AddWireCube(state->List, shape.From, shape.To, shape.Color);
                break;
            }
        });
}

DebugDrawing::~DebugDrawing() { Game::GizmoUtils::SetSink({}); }

void DebugDrawing::Collect(Engine::Runtime& runtime, bool lines, bool labels)
{
    // Cleared before the early return, so switching both kinds off also removes the last frame's
    // shapes.
    m_State->List.Clear();
    m_State->Lines = lines;
    m_State->Labels = labels;
    if (!lines && !labels) return;
    std::vector<Engine::Component*> components;
    auto gather = [&](Engine::Scene* scene)
    {
        if (!scene) return;
        for (Engine::SceneObject* root : scene->Roots())
            root->GetComponentsInChildren(components);
    };
    for (size_t i = 0; i < runtime.Scenes().SceneCount(); ++i)
        gather(runtime.Scenes().GetSceneAt(i));
    gather(&runtime.Scenes().PersistentScene());
    // A hook may switch other components off: each is checked when its turn comes, over a snapshot.
    const std::vector<Engine::Ref<Engine::Component>> snapshot(components.begin(), components.end());
    for (const Engine::Ref<Engine::Component>& ref : snapshot)
        if (Engine::Component* c = ref.Get(); c && c->IsActiveAndEnabled()) c->OnDebugDraw();
}

} // namespace Host
