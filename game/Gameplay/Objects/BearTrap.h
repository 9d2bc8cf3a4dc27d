#pragma once
// A pooled bear trap (pool identifier "trap"). Spawned, it lies out for its duration (30 seconds by
// default) and then despawns by itself; a despawn forgets the caught player, sends the trap back to its
// pool deactivated and then calls the Despawned callback, one settable field that the traps manager
// sets when it places a trap. A player stepping in springs it: the snap, its sound and a noise guards
// come to inspect; the trap does not hold him, the HUD's escape control despawns it.
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Cache/ICacheableObject.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Engine
{
class Animator;
class AudioSource;
class Collider;
} // namespace Engine

namespace Game::Gameplay
{

class Player;

class BearTrap : public BaseBehaviour, public IGameplayObject, public ICacheableObject, public IAttractiveObject
{
public:
    struct Sounds
    {
        Engine::AssetRef<Engine::AudioClip> Spawned;
        Engine::AssetRef<Engine::AudioClip> Triggered;
        Engine::AssetRef<Engine::AudioClip> Despawned;
        void Reflect(Engine::FieldVisitor& v);
    };
    using DespawnedCallback = std::function<void(BearTrap*)>;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    void OnTriggerEnter(Engine::Collider* other) override;

    bool IsInitialized() const override { return m_IsInitialized; }
    GameplayDirector* Director() const override { return m_Drirector.Get(); }
    /// Only the first call does anything.
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    void Reset() override {}

    const std::string& ID() const override { return m_TrapID; }
    void SetReturnToCache(ReturnToCacheDelegate callback) override { m_ReturnToCache = std::move(callback); }

    // ---- as a noise source ----
    Engine::Vector3 Position() const override { return BaseBehaviour::Position(); }
    /// 0: each listener's own hearing range.
    float MaxDistance() const override { return 0; }
    void Inspect(Agent*) override {}

    /// Puts the trap out for its duration; the traps manager has placed it already.
    void Spawn();
    /// The despawn sound, then Despawn.
    void Deactivate();
    void Despawn();
    /// Deactivates the trap, forgets the victim and hands the trap back to its pool.
    void ReturnToCache();

    Player* Victim() const { return m_Player.Get(); }
    float DisarmDuration() const { return m_DisarmDuration; }
    float Duration() const { return m_Duration; }
    float EndTime() const { return m_EndTime; }
    bool IsActive() const { return IsActiveAndEnabled(); }
    const DespawnedCallback& Despawned() const { return m_Despawned; }
    void SetDespawned(DespawnedCallback callback) { m_Despawned = std::move(callback); }

private:
    void Play(const Engine::AssetRef<Engine::AudioClip>& clip);

    float m_Duration = 30;
    float m_DisarmDuration = 3;
    Sounds m_Sounds;
    std::string m_TrapID = "trap";
    DespawnedCallback m_Despawned;
    float m_EndTime = 0;
    Engine::Ref<Player> m_Player;
    Engine::Ref<GameplayDirector> m_Drirector;
    ReturnToCacheDelegate m_ReturnToCache;
    Engine::Ref<Engine::AudioSource> m_AudioSource;
    Engine::Ref<Engine::Animator> m_Animator;
    bool m_IsInitialized = false;
};

} // namespace Game::Gameplay
