#pragma once
// One instance of a module's frame system, added to whichever runtime is current when it is asked for.
// The instance lives for the process, so a runtime never holds a dangling system.
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"

namespace Engine
{

namespace Detail
{
/// Never ends; its running state tells whether the runtime it was started in still exists.
Routine RuntimeLifeMarker();
} // namespace Detail

template <class T>
T& FrameSystem()
{
    static T system;
    static Runtime* runtime = nullptr;
    static RoutineHandle marker;
    Runtime* rt = Runtime::Current();
    // A new runtime may reuse the old one's address; the marker routine ends with its runtime.
    if (rt && (rt != runtime || !marker.IsRunning()))
    {
        rt->AddSystem(&system);
        runtime = rt;
        marker = rt->GlobalRoutines().Start(Detail::RuntimeLifeMarker());
    }
    return system;
}

} // namespace Engine
