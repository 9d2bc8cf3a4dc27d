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

DebugDrawing::DebugDrawing() : m_State(std::make_shared<State>())
{
    Game::GizmoUtils::SetSink(
        [weak = std::weak_ptr<State>(m_State)](const Game::GizmoShape& shape)
        {
            const std::shared_ptr<State> state = weak.lock();
            if (!state) return;
            switch (shape.Kind)
            {
            case Game::GizmoShape::EKind::Line:
                if (state->Lines) state->List.AddLine(shape.From, shape.To, shape.Color);
                break;
            case Game::GizmoShape::EKind::WireSphere:
            case Game::GizmoShape::EKind::Sphere:
                if (state->Lines) state->List.AddWireSphere(shape.From, shape.Radius, shape.Color);
                break;
            case Game::GizmoShape::EKind::WireCube:
                if (state->Lines)
                {
                    const float h = shape.Radius;
                    const Engine::Vector3 c = shape.From;
                    auto corner = [&](int i) {
                        return c + Engine::Vector3{i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h};
                    };
                    // The twelve edges join corners that differ in one axis.
                    for (int i = 0; i < 8; ++i)
                        for (int bit = 1; bit < 8; bit <<= 1)
                            if (!(i & bit)) state->List.AddLine(corner(i), corner(i | bit), shape.Color);
                }
                break;
            case Game::GizmoShape::EKind::Label:
                if (state->Labels) state->List.AddLabel(shape.From, shape.Label, shape.Color);
                break;
            }
        });
}

DebugDrawing::~DebugDrawing() { Game::GizmoUtils::SetSink({}); }

void DebugDrawing::Collect(Engine::Runtime& runtime, bool lines, bool labels)
{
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
