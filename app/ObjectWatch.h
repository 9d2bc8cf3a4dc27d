#pragma once
// Objects the host was asked to watch (--watch) by scene path: it says when each is found active or
// inactive, when that changes and when it goes, so a run shows what a use switched in the level.
#include <string>
#include <vector>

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
    };

    const Engine::SceneLoader& m_Scenes;
    std::vector<Watched> m_Watched;
};

} // namespace Host
