/*
 * Turns the object away from the player while he is within m_MinDistance on the ground plane.
 * Farther off, or without a director or player, it keeps its last rotation.
 */
#include "game/Gameplay/Objects/OutOfPlayerTurningObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(OutOfPlayerTurningObject, "Game.Gameplay.OutOfPlayerTurningObject", BaseBehaviour);

void OutOfPlayerTurningObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_MinDistance);
    NJ_FIELD(v, m_RotationSpeed);
}

void OutOfPlayerTurningObject::Initialize(GameplayDirector* director) { m_Director.Reset(director); }

void OutOfPlayerTurningObject::OnLateFrame(float dt)
{
    GameplayDirector* director = m_Director.Get();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!player) return;
    Engine::Vector3 d = player->Position() - Position();
    d.y = 0;
    const float a = d.Magnitude();
    if (a > m_MinDistance) return;
    // A player 3 units along +x gives d = (3, 0, 0) and away = (-1, 0, 0). The tiny threshold
    // avoids dividing by zero when both share a spot.
    const Engine::Vector3 away = a <= 0.00001f ? Engine::Vector3::Zero() : -d / a;
    // The turn is capped at dt * m_RotationSpeed, so the object swings round gradually.
    const Engine::Vector3 forward = Engine::Vector3::RotateTowards(Forward(), away, dt * m_RotationSpeed, 0);
    GetTransform().SetRotation(Engine::Quaternion::LookRotation(forward));
}

} // namespace Game::Gameplay
