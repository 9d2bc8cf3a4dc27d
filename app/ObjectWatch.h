#pragma once
// Objects the host was asked to watch (--watch) by scene path: it says when each is found active or
// inactive, when that changes and when it goes, so a run shows what a use switched in the level; and
// where it comes to rest each time it has moved (world position), so a run shows what a drag panned.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine
{
class SceneLoader;
}

namespace Host
{

class ObjectWatch
{
public:
    ObjectWatch(const Engine::SceneLoader& scenes, const std::vector<std::string>& paths);

    /// Reports what changed since the last call.
    void AfterFrame();

private:
    enum class EState
    {
        Missing,
        Active,
        Inactive,
    };
    struct Watched
    {
        std::string Path;
        EState State = EState::Missing;
        Engine::Vector3 Position;
        bool Moving = false;
    };

    const Engine::SceneLoader& m_Scenes;
    std::vector<Watched> m_Watched;
};

} // namespace Host
