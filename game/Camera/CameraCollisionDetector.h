#pragma once
// Pulls its object (the camera or the hands) back along its local z when it would clip into geometry,
// and lets it out again once a sphere of twice the radius is clear.
#include <array>

#include "engine/core/Math.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class Collider;
}

namespace Game::Gameplay
{

class CameraCollisionDetector : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFirstRun() override;
    void OnFrame(float dt) override;

private:
    float m_Speed = 3;
    int m_LayerMask = 0;
    Engine::Vector3 m_DefaultPosition;
    Engine::Vector3 m_MaxPosition;
    float m_Radius = 0.2f;
    std::array<Engine::Collider*, 20> m_Colliders{};
};

} // namespace Game::Gameplay
