#pragma once
// One-off devices that levels place for their set pieces: a bear that hands over a gadget when it roars,
// a crowbar-opened wrapper, a cannon the player walks through after using it, a car ride, objects that
// vanish, fall or launch the player, a poker table hiding a chest, and teleporters. Each fills in a few
// hooks of the interactive object (or of the animated one); the rest is the base's.
#include <any>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/InteractiveObjects/AnimatedInteractiveObject.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"

namespace Engine
{
class Collider;
class ParticleSystem;
class Rigidbody;
class SceneTemplate;
} // namespace Engine

namespace Game::Gameplay
{

class AnimBehaviour;
class BreakableObject;
class GameplayEffect;
class JumpingPad;
class LootChestInteractiveObject;
class TeleportPoint;

/// Roars when used; when the roar state is left it shows its teleport object and hands the player a
/// gadget through "player.gadget.collected".
class BearInteractiveObject : public AnimatedInteractiveObject
{
public:
    /// The animator state number of the roar.
    static constexpr int ROAR_STATE = 1;

    void Reflect(Engine::FieldVisitor& v) override;
    /// A hook for animation events; does nothing.
    void PlaySound() {}
    const std::string& GadgetID() const { return m_GadgetID; }

protected:
    void OnInitialized() override;
    void OnDeinitialized() override;

private:
    void OnRoarEnded();
    void Unhook();

    std::string m_GadgetID;
    Engine::ObjectRef<Engine::SceneObject> m_Teleport;
    /// The roar's behaviour lives in the animator, so its handler holds the bear weakly.
    AnimBehaviour* m_RoarBehaviour = nullptr;
    Engine::Ref<Engine::Animator> m_RoarAnimator;
};

/// A wrapper opened with the crowbar: finished only once its breakable child is broken.
class BreakableInteractiveObject : public InteractiveObject
{
public:
    static constexpr float DISTANCE = 1.5f;

    float DistanceOverride() const override { return DISTANCE; }
    BreakableObject* Breakable() const { return m_BreakableObject.Get(); }

protected:
    void OnInitialized() override;
    bool OnCanInteract(Agent* agent) override;
    void OnInteraction(Agent* agent) override;
    void OnInteractionFinished(Agent* agent) override;

private:
    Engine::Ref<BreakableObject> m_BreakableObject;
};

/// Once used, the player passes through it until he is 3 metres away.
class CannonInteractiveObject : public AnimatedInteractiveObject
{
public:
    static constexpr float RESTORE_DISTANCE = 3;

    bool IsPlayerCollisionIgnored() const { return m_IsPlayerCollisionIgnored; }
    Engine::Collider* PhysicsCollider() const { return m_PhysicsCollider.Get(); }

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;
    void OnUpdate(float dt) override;

private:
    void RestoreCollision();

    bool m_IsPlayerCollisionIgnored = false;
    Engine::Ref<Engine::Collider> m_PhysicsCollider;
    Engine::Ref<Player> m_Player;
    /// The player's collider the ignore was set for.
    Engine::Ref<Engine::Collider> m_PlayerCollider;
};

/// A ride: the first use starts it, the player's next use seats him with the camera on the car's holder,
/// another lets him out; when the ride's time ends he is put out and the car waits to start again.
class CarRideInteractiveObject : public AnimatedInteractiveObject, public IEnterableObject
{
public:
    enum class EState : int
    {
        Inactive = 0,
        Active = 1,
        Inside = 2
    };
    static constexpr float FOV_SPEED = 150;

    void Reflect(Engine::FieldVisitor& v) override;
    EState State() const { return m_State; }
    float FOV() const { return m_FOV; }

    // ---- IEnterableObject ----
    bool IsPlayerInside() const override { return m_State == EState::Inside; }
    bool CanMove() const override { return false; }
    bool CanInteract() const override { return false; }
    Engine::Transform* Transform() const override { return &GetTransform(); }
    Engine::Transform* CameraHolder() const override;
    Game::Utils::FloatRange VerticalLookMax() const override { return m_VerticalLookMax; }
    void Exit(Player* player) override;
    bool CanInteractWith(IInteractiveObject*) const override { return false; }

protected:
    void OnInteraction(Agent* agent) override;
    void OnDeactivated() override;

private:
    Engine::ObjectRef<Engine::SceneObject> m_CameraHolder;
    float m_FOV = 60;
    Game::Utils::FloatRange m_VerticalLookMax{-30, 30};
    EState m_State = EState::Inactive;
    Engine::Ref<Player> m_Rider;
};

/// Vanishes when used, leaving an effect behind.
class DestroyInteractiveObject : public InteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;

private:
    Engine::AssetRef<Engine::SceneTemplate> m_Effect;
};

/// Falls when used, unless it is static.
class HangingInteractiveObject : public InteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    Engine::Rigidbody* Body() const { return m_Rigidbody.Get(); }

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;

private:
    bool m_IsStatic = false;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
};

/// The switch of a jumping pad below it: the use launches the user.
class JumpingInteractiveObject : public InteractiveObject
{
public:
    JumpingPad* Pad() const { return m_JumpingPad.Get(); }

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;

private:
    Engine::Ref<JumpingPad> m_JumpingPad;
};

/// Hides the chest placed under it when the player spawns and shows it when used.
class PokerTableInteractiveObject : public InteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    LootChestInteractiveObject* Chest() const { return m_Chest.Get(); }

protected:
    void OnInitialized() override;
    void OnDeinitialized() override;
    void OnInteraction(Agent* agent) override;

private:
    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);

    Engine::AssetRef<Engine::SceneTemplate> m_Effect;
    Engine::ObjectRef<Engine::SceneObject> m_EffectPosition;
    Engine::Ref<LootChestInteractiveObject> m_Chest;
};

/// Shades the screen and puts the player at a random one of its points: its active child points, then
/// the listed ones not among them.
class TeleportInteractiveObject : public InteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    const std::vector<Engine::Ref<TeleportPoint>>& TeleportPoints() const { return m_TeleportPoints; }

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;

private:
    bool m_IgnoreChildren = false;
    std::vector<Engine::ObjectRef<TeleportPoint>> m_Destinations;
    Engine::AssetRef<Engine::SceneTemplate> m_TeleportEffect;
    Engine::ObjectRef<Engine::SceneObject> m_EffectPosition;
    std::vector<Engine::Ref<TeleportPoint>> m_TeleportPoints;
    bool m_LoggedNoDestination = false;
};

/// A teleporter used by holding: a particle effect loops while the hold runs and fades out after it.
class ToiletTeleportInteractiveObject : public TeleportInteractiveObject
{
public:
    /// Seconds the effect keeps playing after a hold ends.
    static constexpr float DESPAWN_DELAY = 2;

    void Reflect(Engine::FieldVisitor& v) override;
    bool IgnoreWhenBlocked() const override { return true; }
    GameplayEffect* ParticleEffect() const { return m_ParticleEffect.Get(); }
    Engine::ParticleSystem* Particles() const { return m_Particles.Get(); }
    float DespawnEffectTimer() const { return m_DespawnEffectTimer; }

protected:
    void OnInitialized() override;
    void OnUpdate(float dt) override;
    void OnActivationProgressStarted() override;
    void OnActivationProgressEnded() override;

private:
    Engine::AssetRef<Engine::SceneTemplate> m_EffectTemplate;
    Engine::ObjectRef<Engine::SceneObject> m_ParticlePosition;
    Engine::Ref<GameplayEffect> m_ParticleEffect;
    Engine::Ref<Engine::ParticleSystem> m_Particles;
    float m_DespawnEffectTimer = -1;
};

} // namespace Game::Gameplay
