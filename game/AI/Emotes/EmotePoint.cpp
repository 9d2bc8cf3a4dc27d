/*
 * Runs the hold and rest cycle of an emote point: registering sets the owner, while unregistering
 * or resetting clears it and draws a new rest, which the frame update counts down.
 */
#include "game/AI/Emotes/EmotePoint.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(EmotePoint, "Game.Gameplay.EmotePoint", Waypoint);

void EmotePoint::Reflect(Engine::FieldVisitor& v)
{
    Waypoint::Reflect(v);
    NJ_FIELD(v, m_Data);
}

void EmotePoint::SetReuseTime() { m_ReuseTime = m_Data.ReuseTime.GetRandomValue(); }

void EmotePoint::Register(Agent* agent) { m_Owner.Reset(agent); }

void EmotePoint::Unregister()
{
    m_Owner.Reset(nullptr);
    SetReuseTime();
}

void EmotePoint::Initialize(GameplayDirector* director)
{
    m_Director.Reset(director);
    m_Settings = Game::Settings::SettingsManager::GetSettings<Game::Settings::EmoteSettings>(m_Data.EmoteID);
    m_IsInitialized = true;
}

void EmotePoint::Reset()
{
    m_Owner.Reset(nullptr);
    SetReuseTime();
}

void EmotePoint::OnFirstRun()
{
    Waypoint::OnFirstRun();
    SetReuseTime();
}

void EmotePoint::OnFrame(float dt)
{
    Waypoint::OnFrame(dt);
    // Counts down even while the point is held, and stops at the first value at or below zero: a
    // rest of 0.05 s with frames of 0.02 s ends on the third frame.
    if (m_ReuseTime > 0) m_ReuseTime -= dt;
}

} // namespace Game::Gameplay
