/*
 * Provides a coroutine whose wait condition is false at every check.
 */
#include "engine/animation/FrameSystem.h"

namespace Engine::Detail
{

Routine RuntimeLifeMarker()
{
    for (;;) co_await WaitUntil{[] { return false; }};
}

} // namespace Engine::Detail
