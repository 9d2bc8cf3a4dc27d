#pragma once
// A level point where an enemy performs an emote. It is ready when nobody holds it and its rest time
// has run out; it rests for a random ReuseTime from mission start, after every lost life and after
// every use, so no point is ready before its first rest has passed.
#include "engine/core/Object.h"
#include "game/AI/Emotes/EmoteData.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"
#include "game/Gameplay/Waypoints/Waypoint.h"

namespace Game::Settings
{
class EmoteSettings;
}

namespace Game::Gameplay
{

class EmotePoint : public Waypoint, public IGameplayObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    const EmoteData& Data() const { return m_Data; }
    EmoteData& Data() { return m_Data; }
    bool IsReady() const { return !m_Owner.Get() && m_ReuseTime <= 0; }
    float ReuseTime() const { return m_ReuseTime; }
    /// A new rest of a random ReuseTime.
    void SetReuseTime();
    Agent* Owner() const { return m_Owner.Get(); }
    const Game::Settings::EmoteSettings* Settings() const { return m_Settings; }
    /// The agent holds the point.
    void Register(Agent* agent);
    /// Frees the point and starts its rest.
    void Unregister();

    // ---- IGameplayObject ----
    bool IsInitialized() const override { return m_IsInitialized; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    /// Looks up the emote settings of the point's emote.
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    /// Frees the point and starts a new rest.
    void Reset() override;

    Engine::Color GizmoColor() const override { return Engine::Color::Yellow(); }

protected:
    void OnFirstRun() override;
    void OnFrame(float dt) override;

private:
    EmoteData m_Data;
    float m_ReuseTime = 0;
    Engine::Ref<Agent> m_Owner;
    const Game::Settings::EmoteSettings* m_Settings = nullptr;
    Engine::Ref<GameplayDirector> m_Director;
    bool m_IsInitialized = false;
};

} // namespace Game::Gameplay
