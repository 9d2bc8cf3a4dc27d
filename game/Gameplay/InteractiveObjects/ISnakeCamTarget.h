#pragma once
// A door or opening the snake camera can look under, and the point that marks the view's place. The HUD
// shows its snake-camera button for such an object; while the player looks through an active point the
// button stays. The point sits on the near side of its door at rest and moves to the far side, facing
// away from the player, when activated.
#include <string>

#include "engine/core/Math.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Utils/FloatRange.h"

namespace Game::Gameplay
{

class Player;

class ISnakeCamTarget
{
public:
    virtual ~ISnakeCamTarget() = default;
    virtual bool IsSnakeCamActive() const = 0;
    virtual bool CanSnakeCam(Player* player) const = 0;
    virtual void Activate(Player* player) = 0;
    virtual void Deactivate(Player* player) = 0;
};

/// Where the player is while looking through a snake camera.
class SnakeCamTarget : public BaseBehaviour, public IEnterableObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Keeps its world position and forward and the snake-camera tool's identifier.
    void Initialize();
    /// A player who owns the tool and is inside no other enterable object.
    bool CanActivate(Player* player) const;
    /// Moves to the far side, parents the camera and enters the point.
    void Activate(Player* player);
    /// Back to its place; the camera returns.
    void Deactivate(Player* player);

    /// The camera is looking through it.
    bool IsActive() const { return m_IsActive; }
    void SetIsActive(bool active) { m_IsActive = active; }
    float Offset() const { return m_Offset; }

    // ---- IEnterableObject ----
    bool IsPlayerInside() const override { return m_IsActive; }
    bool CanMove() const override { return false; }
    bool CanInteract() const override { return false; }
    Engine::Transform* Transform() const override { return &GetTransform(); }
    Engine::Transform* CameraHolder() const override { return &GetTransform(); }
    Game::Utils::FloatRange VerticalLookMax() const override { return m_VerticalLookMax; }
    void Exit(Player* player) override { Deactivate(player); }
    bool CanInteractWith(IInteractiveObject*) const override { return false; }

private:
    Game::Utils::FloatRange m_VerticalLookMax{-30, 30};
    float m_Offset = 0.25f;
    bool m_IsActive = false;
    Engine::Vector3 m_Position;
    Engine::Vector3 m_Direction{0, 0, 1};
    std::string m_SnakeCamToolID;
};

} // namespace Game::Gameplay
