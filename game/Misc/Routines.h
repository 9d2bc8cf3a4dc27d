#pragma once
// The game's runner for routines that must outlive the object that starts them (the profile's delayed
// save, teleports, fades). It runs on the runtime's global scheduler, which keeps its routines across
// scene loads and steps them once a frame.
#include "engine/core/Routine.h"

namespace Game
{

class Routines
{
public:
    /// Starts the routine on the global runner and gives its handle; an empty handle when no runtime exists.
    static Engine::RoutineHandle Start(Engine::Routine routine);
    /// Stops the routine; an empty or finished handle is ignored.
    static void Stop(Engine::RoutineHandle& handle);
};

} // namespace Game
