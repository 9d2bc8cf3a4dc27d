/*
 * Two small components for checking a loaded scene: one turns its object, the other logs the
 * objects and material its references resolved to.
 */
#include "tests/host/samples/SampleComponents.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Host
{

NJ_REGISTER_TYPE(Rotator, "Host.Rotator", Engine::Component);
NJ_REGISTER_TYPE(Watcher, "Host.Watcher", Engine::Component);

// Scaling by dt makes the speed independent of the frame rate: the default 90 degrees per second
// gives 1.5 degrees in a frame of 1/60 s.
void Rotator::OnFrame(float dt) { GetTransform().Rotate(m_DegreesPerSecond * dt); }

void Watcher::OnFirstRun()
{
    auto quoted = [](const std::string& text) {
        std::string q = "'";
        q += text;
        q += "'";
        return q;
    };
    std::string line = "Watcher on ";
    line += quoted(GetSceneObject()->Path());
    line += ": rotator ";
    line += m_Rotator ? quoted(m_Rotator->GetSceneObject()->Path()) : std::string("none");
    line += ", target ";
    line += m_Target ? quoted(m_Target->Path()) : std::string("none");
    line += ", material ";
    line += m_Material ? quoted(m_Material->Name()) : std::string("none");
    Engine::Log::Info(line);
}

void Watcher::OnFrame(float) { ++m_Frames; }

} // namespace Host
