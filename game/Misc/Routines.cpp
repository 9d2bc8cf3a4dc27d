/*
 * Start passes the routine to the current runtime's scheduler, or drops it unrun without one; Stop
 * needs only the handle.
 */
#include "game/Misc/Routines.h"

#include "engine/core/Runtime.h"

namespace Game
{

Engine::RoutineHandle Routines::Start(Engine::Routine routine)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return {};
    return runtime->GlobalRoutines().Start(std::move(routine));
}

void Routines::Stop(Engine::RoutineHandle& handle)
{
    handle.Stop();
}

} // namespace Game
