#pragma once
// A container the player climbs into (a cupboard, a bin): each use toggles between empty and occupied.
// Inside, the camera sits on a holder turned to where the player looked; coming out puts the player on
// free floor in front of the container (2 m down to 0.75 m, in quarter-metre steps) or, when nothing
// fits, leaves him standing where he entered, turned to face out. Its hiding mark shows while the player
// is within `m_MarkDistance` and hides at once when he is inside.
#include <array>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/physics/Physics.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/InteractiveObjects/AnimatedInteractiveObject.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Utils/FloatRange.h"

namespace Game::Gameplay
{

class HidingMark;

class HidingInteractiveObject : public AnimatedInteractiveObject, public IEnterableObject, public IHidingPlace
{
public:
    /// Seconds between two tests of the mark.
    static constexpr float MARK_CHECK_TIME = 0.25f;

    void Reflect(Engine::FieldVisitor& v) override;

    /// A free spot in front of the container, or false.
    bool TryToFindExitLocation(Engine::Vector3& spot);
    HidingMark* Mark() const { return m_Mark.Get(); }
    void SetCameraHolder(Engine::SceneObject* holder) { m_CameraHolder.Set(holder); }
    void SetMarkDistance(float metres) { m_MarkDistance = metres; }

    // ---- IHidingPlace ----
    bool IsInvisibleAfterEnter() const override { return false; }
    bool CanMove() const override { return false; }
    bool CanUse() const override { return true; }
    Gameplay::Player* Player() const override { return m_Player.Get(); }
    void Use(Gameplay::Player* player) override;
    void Leave(Gameplay::Player* player) override;
    void Invalidate() override {}

    // ---- IEnterableObject ----
    bool IsPlayerInside() const override { return m_IsPlayerInside; }
    bool CanInteract() const override { return false; }
    Engine::Transform* Transform() const override { return &GetTransform(); }
    Engine::Transform* CameraHolder() const override;
    Game::Utils::FloatRange VerticalLookMax() const override { return m_VerticalLookMax; }
    void Exit(Gameplay::Player* player) override;
    bool CanInteractWith(IInteractiveObject*) const override { return false; }

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;
    void OnUpdate(float dt) override;

private:
    void ShowEffect(const Engine::AssetRef<Engine::SceneTemplate>& effect);
    bool BelongsToMe(const Engine::Collider* collider) const;

    Engine::ObjectRef<Engine::SceneObject> m_CameraHolder;
    Game::Utils::FloatRange m_VerticalLookMax{-30, 30};
    float m_MarkDistance = 10;
    Engine::AssetRef<Engine::SceneTemplate> m_EnterEffect;
    Engine::AssetRef<Engine::SceneTemplate> m_LeaveEffect;

    Engine::Ref<Gameplay::Player> m_Player;
    bool m_IsPlayerInside = false;
    Engine::Quaternion m_OriginalRotation;
    Engine::Ref<HidingMark> m_Mark;
    float m_VisibilityCheckTimer = 0;
    std::array<Engine::RaycastHit, 64> m_Hits;
    std::array<Engine::Collider*, 64> m_Colliders{};
};

} // namespace Game::Gameplay
