#pragma once
// An alarm zone: a trigger volume that, when the player is in it, starts an alarm sound and sends a
// noise that draws guards every few seconds, until the alarm ends by itself, a guard who came to check
// it switches it off, or the security system shuts the zone down.
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class AudioSource;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay
{

class Enemy;
class Player;
class Trigger;

class AttractiveZone : public SecurityObject, public IAttractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsActive() const { return m_IsActive; }
    void SetIsActive(bool active) { SetActiveState(active); }
    Engine::AudioSource* Audio() const { return m_Audio.Get(); }
    bool IsFinished() const { return m_IsFinished; }
    bool IsAlarm() const { return m_IsAlarm; }
    Trigger* Volume() const { return m_Trigger.Get(); }
    float DisabledTime() const { return m_DisabledTime; }
    float AIDeactivationTime() const { return m_AIDeactivationTime; }
    /// Level data, also settable by code.
    void SetIsSilent(bool silent) { m_IsSilent = silent; }
    void SetDuration(float seconds) { m_Duration = seconds; }

    /// The zone is spent for good: the alarm stops and never sounds again.
    void DestroyZone();
    /// Ends a running alarm: the sound stops and the guard and self timers are cleared.
    void DeactivateAlarm();

    // ---- as a noise ----
    Engine::Vector3 Position() const override { return SecurityObject::Position(); }
    /// Every listener uses its own hearing range.
    float MaxDistance() const override { return 0; }
    /// A guard reached the alarm: he switches it off after a while (or at once).
    void Inspect(Agent* agent) override;

protected:
    void OnInitialized() override;
    void OnDeinitialized() override;
    void OnReset() override;
    void OnObjectDeactivated(float duration) override;
    void OnObjectDisabled() override;
    void OnUpdate(float dt) override;

private:
    void SetActiveState(bool active);
    void OnPlayerInVolume(Player* player);
    void OnEnemyEnter(Enemy* enemy);
    bool CanStartAlarm(const Player* player) const;
    void ActivateAlarm();

    bool m_CanBeDisabled = false;
    bool m_IgnoreHidingPlayer = false;
    Game::Utils::Sounds m_Sounds;
    bool m_IsSilent = false;
    float m_Duration = 0;
    Game::Utils::FloatRange m_AIDeactivationDuration;
    Engine::ObjectRef<Engine::SceneObject> m_SensorActive;
    Engine::ObjectRef<Engine::SceneObject> m_SensorPassive;
    float m_AttractInterval = 10;

    Engine::Ref<Engine::AudioSource> m_Audio;
    bool m_IsFinished = false;
    bool m_IsAlarm = false;
    float m_SelfDeactivationTime = 0;
    float m_AIDeactivationTime = 0;
    float m_AttractTime = 0;
    float m_DisabledTime = 0;
    bool m_IsActive = false;
    Engine::Ref<Trigger> m_Trigger;
};

} // namespace Game::Gameplay
