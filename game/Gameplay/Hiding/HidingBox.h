#pragma once
// The portable hiding box, one per level. The player standing in its trigger volume can put it on and
// walk around in it; enemies do not see a player inside (they drop him without a trace). Putting it on
// makes it a child of the player; taking it off puts it back where it came from, standing, and lets the
// player step out of it: collisions between the two come back once the player is the box's width plus
// his radius plus 0.1 m away. A box that an enemy saw through (Invalidate) stays worn until the player
// leaves it, then breaks for good. It highlights itself every half second while the player is near and
// facing it.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class Animator;
class BoxCollider;
class Collider;
class NavMeshObstacle;
} // namespace Engine

namespace Game::Gameplay
{

class HidingBox : public GameplayObject, public IHidingPlace, public IEnterableObject
{
public:
    /// Seconds between highlight tests.
    static constexpr float EFFECT_CHECK_TIME = 0.5f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    void OnLateFrame(float dt) override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    /// Field of view while the player is inside.
    float FOV() const { return m_FOV; }
    /// Forgets its player after a respawn pulled him out, and says the area is left.
    void CleanUp();
    Gameplay::GameplayDirector* GameplayDirector() const { return Director(); }
    bool IsInvalidated() const { return m_IsInvalidated; }
    bool IsDestroyed() const { return m_IsDestroyed; }
    bool IsPlayerCollisionIgnored() const { return m_IsPlayerCollisionIgnored; }
    GameplayEffect* RunningEffect() const { return m_RunningEffect.Get(); }

    // ---- IHidingPlace ----
    bool IsInvisibleAfterEnter() const override { return true; }
    bool CanMove() const override { return true; }
    /// The player is in its area and can stand up where he is.
    bool CanUse() const override;
    Gameplay::Player* Player() const override { return m_Player.Get(); }
    void SetPlayer(Gameplay::Player* player);
    /// Puts the box on.
    void Use(Gameplay::Player* player) override;
    /// Takes the box off.
    void Leave(Gameplay::Player* player) override;
    /// Breaks the box at the player's next leave.
    void Invalidate() override { m_IsInvalidated = true; }

    // ---- IEnterableObject ----
    bool IsPlayerInside() const override { return m_IsPlayerInside; }
    bool CanInteract() const override { return true; }
    Engine::Transform* Transform() const override;
    Engine::Transform* CameraHolder() const override;
    Game::Utils::FloatRange VerticalLookMax() const override { return m_VerticalLookMax; }
    void Exit(Gameplay::Player* player) override { Leave(player); }
    /// Only doors and openable objects can be used from inside the box.
    bool CanInteractWith(IInteractiveObject* object) const override;

protected:
    void OnInitialize() override;
    void OnReset() override { ShowPlacedState(); }

private:
    void ShowPlacedState();
    void ShowUsingState();
    void SetDestroyedState();
    void UpdateHighlight(float dt);
    void StartHighlight();
    void StopHighlight();
    void IgnorePlayerCollision(bool ignore);

    Engine::ObjectRef<Engine::SceneObject> m_CameraHolder;
    Engine::ObjectRef<Engine::SceneObject> m_UsingState;
    Engine::ObjectRef<Engine::SceneObject> m_PlacedState;
    Engine::ObjectRef<Engine::SceneObject> m_DestroyedState;
    float m_FOV = 60;
    Game::Utils::FloatRange m_VerticalLookMax{-60, 60};
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    GameplayEffectData m_HighlightEffect;
    float m_EffectRange = 20;

    Engine::Ref<Gameplay::Player> m_Player;
    Engine::Ref<Engine::SceneObject> m_ParentOrg;
    Engine::Ref<Engine::Animator> m_Animator;
    Engine::Ref<Engine::BoxCollider> m_PhysicsCollider;
    std::vector<Engine::Ref<Engine::Collider>> m_Colliders;
    float m_EffectCheckTimer = 0;
    Engine::Ref<GameplayEffect> m_RunningEffect;
    Engine::Ref<Engine::NavMeshObstacle> m_NavMeshObstacle;
    bool m_IsPlayerInside = false;
    bool m_IsPlayerCollisionIgnored = false;
    bool m_IsInvalidated = false;
    bool m_IsDestroyed = false;
    int m_SpeedParamID = 0;
    int m_IdleParamID = 0;
};

} // namespace Game::Gameplay
