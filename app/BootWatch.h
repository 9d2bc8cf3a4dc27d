#pragma once
// Follows a boot from the start scene to the first scene after it. The boot has ended once the loading
// screen has started that scene; until then it can tell where it stands (scene, open views, what
// start-up waits for, the loading screen, the input script) and whether it has stopped making progress.
#include <string>

namespace Engine
{
class InputScriptPlayer;
class SceneLoader;
} // namespace Engine

namespace Host
{

class BootWatch
{
public:
    /// Run time without any change in where the boot stands, once the input script has nothing left to
    /// play, after which the boot counts as stalled.
    static constexpr double STALL_SECONDS = 10;

    BootWatch(const Engine::SceneLoader& scenes, const Engine::InputScriptPlayer* input)
        : m_Scenes(scenes), m_Input(input)
    {
    }

    /// Call after every frame with the run time reached.
    void AfterFrame(double now);
    /// The first scene after the start scene has started.
    bool Ended() const { return m_Ended; }
    const std::string& EndedIn() const { return m_EndedIn; }
    /// Nothing has changed for STALL_SECONDS with no input left to play.
    bool Stalled() const { return m_Stalled; }
    /// One line naming where the boot stands.
    std::string Where() const;

private:
    const Engine::SceneLoader& m_Scenes;
    const Engine::InputScriptPlayer* m_Input;
    std::string m_LastWhere;
    double m_LastChange = 0;
    bool m_Ended = false;
    bool m_Stalled = false;
    std::string m_EndedIn;
};

} // namespace Host
