#pragma once
// The game's debug drawings for a window: each frame, while lines or labels are shown, the debug-draw
// hooks of the active components run and what they draw through GizmoUtils lands in a debug list for
// the renderer. Needs no window.
#include <memory>

#include "engine/render/DebugList.h"

namespace Engine
{
class Runtime;
}

namespace Host
{

class DebugDrawing
{
public:
    /// Takes the gizmo sink; gives it up when destroyed.
    DebugDrawing();
    ~DebugDrawing();
    DebugDrawing(const DebugDrawing&) = delete;
    DebugDrawing& operator=(const DebugDrawing&) = delete;

    /// Empties the list, then runs the hooks when either kind is shown, keeping the shapes of the
    /// kinds shown: lines (with spheres) and labels.
    void Collect(Engine::Runtime& runtime, bool lines, bool labels);
    const Engine::DebugList& List() const { return m_State->List; }

private:
    struct State
    {
        Engine::DebugList List;
        bool Lines = false;
        bool Labels = false;
    };
    /// Shared with the sink, which holds it weakly: a sink left behind draws nothing.
    std::shared_ptr<State> m_State;
};

} // namespace Host
