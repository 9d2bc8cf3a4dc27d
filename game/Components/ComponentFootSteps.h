#pragma once
// Footstep sounds of the agent that carries it. At the surface scan interval it looks at the ground
// below to learn the surface (by the ground collider's tag) and to wake objects that react to steps;
// each step plays a random clip of that surface at a rate that follows the agent's speed, quieter when
// crouching or hidden. The player's steps onto a shaft switch the mission's shaft ambience on.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/Components/AgentComponent.h"
#include "game/Settings/GameSettings.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class Player;

class ComponentFootSteps : public AgentComponent
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    Engine::AudioSource* Audio() const { return m_Audio.Get(); }
    void ResetAudioSettings();
    /// Seconds between steps at the speed; a speed divisor of 0 or less gives 0 (the clip then sets the
    /// pace).
    float GetStepTime(float speed, float multiplier) const;
    void SetSurfaceDataOverride(std::vector<Game::Settings::SurfaceData> surfaces)
    {
        m_SurfaceDataOverride = std::move(surfaces);
    }
    const Game::Settings::SurfaceData* CurrentSurface() const { return m_CurrentSurface; }
    float NextStepTime() const { return m_NextStepTime; }

protected:
    void OnInitialize(Agent* agent) override;
    void OnRespawn(Agent* agent) override
    {
        (void)agent;
        ResetAudioSettings();
    }
    void OnUpdate(float dt) override;

private:
    void ScanGround(float dt);
    void UpdateStep(float dt);
    const std::vector<Game::Settings::SurfaceData>& Surfaces() const;

    float m_StandingVolume = 0.25f;
    float m_CrouchingVolume = 0.1f;
    float m_Multiplier = 1;
    float m_MaxSpeedModifier = 10;
    std::vector<Game::Settings::SurfaceData> m_SurfaceDataOverride;
    const Game::Settings::SurfaceData* m_CurrentSurface = nullptr;
    float m_SurfaceCheckTime = 0;
    float m_NextStepTime = 0;
    Engine::Ref<Engine::AudioSource> m_Audio;
    bool m_IsPlayer = false;
    const Game::Settings::SurfaceSettings* m_Settings = nullptr;
    Engine::Ref<Player> m_PlayerOwner;
};

} // namespace Game::Gameplay
