#pragma once
// Bobs the player camera while the player walks on the ground: the bob curve's offset at the walking
// speed becomes the camera's local position.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Utils/CurveControlledBob.h"

namespace Game::Gameplay
{

class Player;

class CameraHeadBob : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(Player* player);
    /// Called by the player camera each frame outside a peek.
    void UpdateBob(float dt);
    void OnPlayerSpawned() { IsActive = true; }
    void OnPlayerRespawned() { IsActive = true; }

    CurveControlledBob& HeadBob() { return m_HeadBob; }
    bool IsActive = false;

private:
    CurveControlledBob m_HeadBob;
    float m_StepInterval = 0;
    Engine::Ref<Player> m_Player;
};

} // namespace Game::Gameplay
