#pragma once
// Where things appear in a level: the base of every kind of spawn point, and of the points where agents
// are placed. Declared with what the agents use; the spawners fill in the rest.
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Gameplay
{

/// Points that are switched off together once one of them is used.
class SpawnZone;

class SpawnPointGroup : public BaseBehaviour
{
public:
    /// Deactivates the group's object.
    void Use() { SetActive(false); }
};

class SpawnPoint : public BaseBehaviour
{
public:
    static constexpr float RADIUS = 0.2f;

    ~SpawnPoint() override = 0;
    void Reflect(Engine::FieldVisitor& v) override;

    /// Runs OnUse, then switches the point's group off.
    void Use();

    const Engine::AssetRef<Engine::SceneTemplate>& SpawnEffect() const { return m_SpawnEffect; }
    const Engine::AssetRef<Engine::SceneTemplate>& DespawnEffect() const { return m_DespawnEffect; }
    SpawnPointGroup* Group() const { return m_Group.Get(); }
    void SetGroup(SpawnPointGroup* group) { m_Group.Set(group); }
    virtual float GizmoRadius() const { return RADIUS; }

protected:
    SpawnPoint() = default;
    virtual void OnUse() {}

private:
    bool m_HasEffect = false;
    Engine::AssetRef<Engine::SceneTemplate> m_SpawnEffect;
    Engine::AssetRef<Engine::SceneTemplate> m_DespawnEffect;
    bool m_DontDrawGizmo = false;
    Engine::ObjectRef<SpawnPointGroup> m_Group;
};

/// A point where an agent built from the named settings is placed.
class AgentSpawnPoint : public SpawnPoint
{
public:
    ~AgentSpawnPoint() override = 0;
    void Reflect(Engine::FieldVisitor& v) override;

    /// Full settings identifier of the agent built for and spawned at this point.
    const std::string& AgentID() const { return m_AgentID; }
    void SetAgentID(std::string id) { m_AgentID = std::move(id); }
    /// Level time from which a spawn zone may bring this point's agent back.
    float RespawnTime() const { return m_RespawnTime; }
    void SetRespawnTime(float time) { m_RespawnTime = time; }
    /// The zone that claimed the point at its initialisation; null for a free point.
    Gameplay::SpawnZone* SpawnZone() const { return m_SpawnZone.Get(); }
    void SetSpawnZone(Gameplay::SpawnZone* zone);

protected:
    AgentSpawnPoint() = default;

private:
    std::string m_AgentID;
    float m_RespawnTime = 0;
    Engine::Ref<Gameplay::SpawnZone> m_SpawnZone;
};

} // namespace Game::Gameplay
