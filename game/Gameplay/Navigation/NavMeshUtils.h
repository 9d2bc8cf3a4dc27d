#pragma once
// Navigation-mesh queries for the AI: the nearest mesh point near a position that an agent can actually
// reach, and path lengths. One path and one 128-corner buffer serve every call of the process, so
// nothing is allocated per call and a result tied to the shared path holds only until the next call.
#include <array>

#include "engine/core/Math.h"

namespace Engine
{
class NavMeshPath;
}

namespace Game::Gameplay
{

class NavMeshUtils
{
public:
    static constexpr int MAX_CORNERS = 128;

    /// The mesh point nearest `position` within `maxDistance`, when a path from `position` reaches it;
    /// a partial path gives its last corner (with at least two corners). `result` is zero on false.
    static bool GetSafeNavmeshPosition(Engine::Vector3 position, int areaMask, Engine::Vector3& result,
                                       float maxDistance);
    /// The same for a point near `destination` reached from `origin`, accepted only when the answer
    /// lies within `maxDistance` of `destination` (bound included).
    static bool GetSafeNavmeshPosition(Engine::Vector3 origin, Engine::Vector3 destination, int areaMask,
                                       Engine::Vector3& result, float maxDistance);
    /// The last of up to 128 corners of the shared path, with more than one corner; zero otherwise.
    static bool GetLastCorner(Engine::Vector3& corner);
    /// Length along up to the first 128 corners of a path; 0 for none or fewer than two corners.
    static float GetTotalPathDistance(const Engine::NavMeshPath* path);

    /// The shared path, as the last query left it.
    static const Engine::NavMeshPath& SharedPath();

private:
    static Engine::NavMeshPath& Path();
    static std::array<Engine::Vector3, MAX_CORNERS>& Corners();
    static bool SafePosition(Engine::Vector3 from, Engine::Vector3 near, int areaMask,
                             Engine::Vector3& result, float maxDistance);
};

} // namespace Game::Gameplay
