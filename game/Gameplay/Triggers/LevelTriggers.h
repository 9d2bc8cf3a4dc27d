#pragma once
// The trigger kinds a level is scripted with: volumes that hurt the player while he stands in them
// (a trap with its attack animation, a damage zone), a kill zone for the player, enemies or both, a
// secret room, a one-shot enemy spawn, a zone that carries the player along by re-parenting him, and
// an activator that spawns scripted characters when the player walks in looking its way.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Damage/DamageTypes.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Spawn/SpawnPoints.h"

namespace Engine
{
class Animator;
}

namespace Game::Gameplay
{

/// Hits the player once on entry and again every HIT_INTERVAL seconds while he stays; its animation's
/// "Attack" flag follows whether the player is inside.
class Trap : public Trigger
{
public:
    static constexpr float HIT_INTERVAL = 0.5f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    float Damage() const { return m_Damage; }
    Agent* Target() const { return m_Target.Get(); }

protected:
    void OnInitialize() override;
    void OnPlayerEnter(Player* player) override;
    void OnPlayerExit(Player* player) override;

private:
    void Hit();

    float m_Damage = 10;
    Engine::Ref<Engine::Animator> m_Animator;
    std::string m_AttackID = "Attack";
    float m_DamageTimer = 0;
    Engine::Ref<Agent> m_Target;
};

/// A trap without animation whose damage, interval and damage type are the zone's own; an interval of
/// 0 gives the entry hit only.
class DamageZone : public Trigger
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    Agent* Target() const { return m_Target.Get(); }

protected:
    void OnPlayerEnter(Player* player) override;
    void OnPlayerExit(Player* player) override;

private:
    void Hit();

    float m_Damage = 10;
    float m_DamageInterval = 0.5f;
    EDamageType m_DamageType = EDamageType::Undefined;
    float m_DamageTimer = 0;
    Engine::Ref<Agent> m_Target;
};

/// Kills what enters it, by the bits of its target set.
class KillZone : public Trigger
{
public:
    enum class EtargetType : int
    {
        None = 0,
        Enemy = 1,
        Player = 2,
    };

    void Reflect(Engine::FieldVisitor& v) override;
    int TargetBits() const { return m_Target; }
    void SetTargetBits(int bits) { m_Target = bits; }

protected:
    void OnPlayerEnter(Player* player) override;
    void OnEnemyEnter(Enemy* enemy) override;

private:
    bool Has(EtargetType type) const { return (m_Target & static_cast<int>(type)) != 0; }

    int m_Target = 0;
};

/// Discovered on the first entry ("secret.discovered" and its sound); a later entry switches it off.
/// A failure reset does not forget the discovery.
class SecretRoomTrigger : public Trigger, public ISecret
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    bool IsDiscovered() const override { return m_IsDiscovered; }

protected:
    void OnPlayerEnter(Player* player) override;

private:
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    bool m_IsDiscovered = false;
};

/// Spawns the enemy of its point on the first entry (on-demand points too) and switches itself off.
class TriggerAgentSpawn : public Trigger
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void OnPlayerEnter(Player* player) override;

private:
    Engine::ObjectRef<AgentSpawnPoint> m_SpawnPoint;
};

/// Carries the player along while he is inside (a moving platform): he becomes the zone's child,
/// keeping his world placement, and goes back to the scene root when he leaves.
class AttachTransformZone : public Trigger
{
protected:
    void OnPlayerEnter(Player* player) override;
    void OnPlayerExit(Player* player) override;
};

/// Spawns its scripted characters (one at random or all in order) on entries, up to its maximum for the
/// whole mission; with the look test only while the player faces within 60 degrees of its forward.
class ScriptActivator : public Trigger
{
public:
    /// The least dot product of the two forward directions that counts as looking its way.
    static constexpr float LOOK_DOT = 0.5f;

    void Reflect(Engine::FieldVisitor& v) override;
    int Activations() const { return m_Activations; }

protected:
    void OnPlayerEnter(Player* player) override;

private:
    int m_MaxActivations = 0;
    bool m_LookAtDirection = false;
    bool m_SpawnRandom = false;
    std::vector<Engine::ObjectRef<NPCSpawnPoint>> m_SpawnPoints;
    Engine::AssetRef<Engine::AudioClip> m_ActivationSound;
    int m_Activations = 0;
};

} // namespace Game::Gameplay
