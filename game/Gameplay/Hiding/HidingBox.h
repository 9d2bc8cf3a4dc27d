#pragma once
// The portable hiding box the player puts on and walks around in. Enemies do not see a player inside;
// the player looks out through the box's own camera holder and field of view.
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Utils/FloatRange.h"

namespace Game::Gameplay
{

class HidingBox : public GameplayObject, public IHidingPlace, public IEnterableObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Field of view while the player is inside.
    float FOV() const { return m_FOV; }
    /// Forgets its player after a respawn pulled him out, and says the area is left.
    void CleanUp();

    // ---- IHidingPlace ----
    bool IsInvisibleAfterEnter() const override { return true; }
    bool CanMove() const override { return true; }
    /// The player can stand up where he is.
    bool CanUse() const override;
    Gameplay::Player* Player() const override { return m_Player.Get(); }
    void Use(Gameplay::Player* player) override;
    void Leave(Gameplay::Player* player) override;
    void Invalidate() override {}

    // ---- IEnterableObject ----
    bool IsPlayerInside() const override { return m_Player.Get() != nullptr; }
    bool CanInteract() const override { return true; }
    Engine::Transform* Transform() const override;
    Engine::Transform* CameraHolder() const override;
    Game::Utils::FloatRange VerticalLookMax() const override { return m_VerticalLookMax; }
    void Exit(Gameplay::Player* player) override { Leave(player); }
    /// Only doors and openable objects can be used from inside the box.
    bool CanInteractWith(IInteractiveObject* object) const override
    {
        (void)object;
        return false;
    }

private:
    float m_FOV = 60;
    Engine::ObjectRef<Engine::SceneObject> m_CameraHolder;
    Game::Utils::FloatRange m_VerticalLookMax{-60, 60};
    Engine::Ref<Gameplay::Player> m_Player;
};

} // namespace Game::Gameplay
