/*
 * Sets up the surroundings that agent tests share and takes them down again. The fixture's
 * constructor starts the message bus and wires the managers into the director before a test makes
 * its agent, which the test then initialises and spawns. Damage records are borrowed from a shared
 * cache: TearDown returns them, and the destructor then clears the cache and closes the bus. A
 * death listener needs the bus running at both ends of its life, which holds when it is a local
 * variable of a test.
 */
#pragma once
// Agents in a small mission scene: a director with an effect manager and a spawn manager, the message
// bus, agents settings, spawn points, and an agent that writes its hooks into a journal.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/Agents/Enemy.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"
#include "game/Spawn/SpawnPoint.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

namespace TestSupport
{

/// A plain agent point for tests.
class TestSpawnPoint : public Game::Gameplay::AgentSpawnPoint
{
};

/// An enemy whose hooks are written into a journal, with the health seen by each.
class JournalAgent : public Game::Gameplay::Enemy
{
public:
    // Optional. While it is null the hook lines are dropped, but the counters and lists below are
    // still filled.
    std::vector<std::string>* Journal = nullptr;
    std::vector<float> DizzySeconds;
    // Runs parallel to DizzySeconds: entry i is the health at the moment stun i arrived.
    std::vector<float> HealthAtDizzy;
    int Died = 0;
    int Heals = 0;

protected:
    void Write(const std::string& line)
    {
        if (Journal) Journal->push_back(line);
    }
    void OnInitialize() override { Write("agent.OnInitialize"); }
    void OnInitialized() override { Write("agent.OnInitialized"); }
    void OnSpawn(Game::Gameplay::AgentSpawnPoint*) override { Write("agent.OnSpawn"); }
    void OnDespawn() override { Write("agent.OnDespawn"); }
    void OnUpdate(float) override { Write("agent.OnUpdate"); }
    void OnRespawn(Game::Gameplay::SpawnPoint* point) override
    {
        Write("agent.OnRespawn");
        // Unlike the other hooks here, this one passes the call on, so the enemy's own respawn
        // work still takes place in the tests.
        Enemy::OnRespawn(point);
    }
    void OnDied() override { ++Died; }
    void OnHeal() override { ++Heals; }
    void OnDizzy(float seconds) override
    {
        DizzySeconds.push_back(seconds);
        HealthAtDizzy.push_back(Health());
    }
};

/// Counts "agent.dead" and remembers its senders.
class DeathListener : public Engine::Object
{
public:
    DeathListener() { Game::Messages::Subscribe(Game::MessageID::Agent::Dead, this, &DeathListener::OnDead); }
    ~DeathListener() override
    {
        // Must mirror the subscription exactly, or the bus would be left with a handler on a
        // destroyed object.
        Game::Messages::Unsubscribe(Game::MessageID::Agent::Dead, this, &DeathListener::OnDead);
    }
    // Keeps senders in order of arrival. The pointers are not owned and serve for counting and
    // comparing.
    void OnDead(Engine::Object* sender, const std::any&) { Senders.push_back(sender); }
    std::vector<Engine::Object*> Senders;
};

class AgentTest : public MissionTest
{
protected:
    AgentTest()
    {
        Game::Messages::Initialize();
        Effects = DirectorObject->CreateChild("Effects")->AddComponent<Game::Gameplay::EffectManager>();
        // The director knows the effect manager before that manager is initialised with the
        // director.
        Director->SetEffectManager(Effects);
        Spawns = DirectorObject->CreateChild("Spawns")->AddComponent<Game::Gameplay::SpawnManager>();
        Director->SetSpawnManager(Spawns);
        Effects->Initialize(Director);
        Settings = std::make_unique<Game::Settings::EnemyAgentSettings>();
        Settings->Health = 100;
        Point = MakePoint({3, 0, 4}, {1, 0, 0});
    }
    // The test framework calls TearDown before this destructor, so the borrowed records are back
    // in the cache when it is cleared.
    ~AgentTest() override
    {
        Game::Gameplay::DamageData::Clear();
        Game::Messages::Deinitialize();
    }

    TestSpawnPoint* MakePoint(Engine::Vector3 at, Engine::Vector3 forward)
    {
        // Points hang under the director's object and belong to the scene, so nobody deletes them
        // by hand.
        Engine::SceneObject* o = DirectorObject->CreateChild("Point");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetForward(forward);
        return o->AddComponent<TestSpawnPoint>();
    }
    /// An agent object in the scene, not yet initialised.
    template <class A = JournalAgent>
    A* MakeAgent(const std::string& name = "Agent")
    {
        Engine::SceneObject* o = Scene->CreateObject(name);
        return o->AddComponent<A>();
    }
    /// A pooled record the test returns at its end.
    Game::Gameplay::DamageData&
    Record(float damage, float multiplier = 0,
           Game::Gameplay::EDamageType type = Game::Gameplay::EDamageType::Undefined)
    {
        // The record comes from the cache, and only the three fields below are set here. The
        // default multiplier of 0 makes an agent take the plain damage. The reference may be used
        // until TearDown.
        Game::Gameplay::DamageData* r = Game::Gameplay::DamageData::GetCachedDamageData();
        r->Damage = damage;
        r->Multiplier = multiplier;
        r->DamageType = type;
        m_Records.push_back(r);
        return *r;
    }
    void TearDown() override
    {
        for (Game::Gameplay::DamageData* r : m_Records)
            Game::Gameplay::DamageData::ReturnToCache(r);
        // The records belong to the cache again, so no pointers to them are kept.
        m_Records.clear();
    }

    Game::Gameplay::EffectManager* Effects = nullptr;
    Game::Gameplay::SpawnManager* Spawns = nullptr;
    std::unique_ptr<Game::Settings::EnemyAgentSettings> Settings;
    TestSpawnPoint* Point = nullptr;

private:
    std::vector<Game::Gameplay::DamageData*> m_Records;
};

} // namespace TestSupport
