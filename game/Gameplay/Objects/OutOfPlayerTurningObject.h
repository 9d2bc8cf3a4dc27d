#pragma once
// An object that keeps turning its face away from the player while the player is close.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Objects/IGameplayComponent.h"

namespace Game::Gameplay
{

class OutOfPlayerTurningObject : public BaseBehaviour, public IGameplayComponent
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void Initialize(GameplayDirector* director) override;
    void OnLateFrame(float dt) override;

private:
    float m_MinDistance = 3;
    /// Radians per second.
    float m_RotationSpeed = 10;
    Engine::Ref<GameplayDirector> m_Director;
};

} // namespace Game::Gameplay
