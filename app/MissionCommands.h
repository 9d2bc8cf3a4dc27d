#pragma once
// What the host does inside a running mission on behalf of an input script, for the player's actions
// that have no touch control in a headless run yet ("call Crouch"), and what it reports of the mission
// that the bus does not carry: how long each enemy stayed dizzy, each change of an enemy's health, and the mission's counters at the end.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine
{
class SceneLoader;
} // namespace Engine

namespace Game::Gameplay
{
class Enemy;
class GameplayDirector;
} // namespace Game::Gameplay

namespace Host
{

/// The director of the mission in the active scene; none outside a mission.
Game::Gameplay::GameplayDirector* ActiveMission(const Engine::SceneLoader& scenes);

/// Carries out a script command on the active mission's player: "" when done, else why not. The
/// commands: Crouch, StandUp, SneakAttack (the crowbar's swing), SwitchWeapon (the next slot) and Finish
/// (the open completed view's finish button).
std::string RunMissionCommand(const Engine::SceneLoader& scenes, const std::string& name);

/// Writes the active mission's statistics as one line ("SneakAttacks=1, ..."); nothing outside a mission.
void ReportMissionStatistics(const Engine::SceneLoader& scenes);

/// Reports each time an enemy of the active mission leaves dizziness, with the seconds it lasted.
class DizzyWatch
{
public:
    explicit DizzyWatch(const Engine::SceneLoader& scenes) : m_Scenes(scenes) {}
    /// Call after every frame with the run time reached.
    void AfterFrame(double now);

private:
    struct Dizzy
    {
        Engine::Ref<Game::Gameplay::Enemy> Enemy;
        std::string Name;
        double Since = 0;
    };
    const Engine::SceneLoader& m_Scenes;
    std::vector<Dizzy> m_Dizzy;
};

/// Reports each change of an enemy's health in the active mission ("health 150 -> 125").
class HealthWatch
{
public:
    explicit HealthWatch(const Engine::SceneLoader& scenes) : m_Scenes(scenes) {}
    void AfterFrame();

private:
    struct Seen
    {
        Engine::Ref<Game::Gameplay::Enemy> Enemy;
        float Health = 0;
    };
    const Engine::SceneLoader& m_Scenes;
    std::vector<Seen> m_Seen;
};

} // namespace Host
