#pragma once
// The host's report of the active mission's alarm zones, which the bus does not carry: when an alarm
// starts, when a guard who came to it starts switching it off, and when it is quiet again, with how long
// it sounded and how long after the guard came.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine
{
class SceneLoader;
} // namespace Engine

namespace Game::Gameplay
{
class AttractiveZone;
} // namespace Game::Gameplay

namespace Host
{

class AlarmWatch
{
public:
    explicit AlarmWatch(const Engine::SceneLoader& scenes) : m_Scenes(scenes) {}
    /// Call after every frame with the run time reached.
    void AfterFrame(double now);

private:
    struct Zone
    {
        Engine::Ref<Game::Gameplay::AttractiveZone> Object;
        std::string Name;
        bool Alarm = false;
        bool GuardAtIt = false;
        double AlarmSince = 0;
        double GuardSince = 0;
    };
    const Engine::SceneLoader& m_Scenes;
    std::vector<Zone> m_Zones;
};

} // namespace Host
