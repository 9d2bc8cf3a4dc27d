#pragma once
// Finds whether the player faces a wall with an open edge beside him, and the point to which the camera
// can lean to look round it. The zero vector stands for no point.
#include <array>
#include <limits>

#include "engine/core/Object.h"
#include "game/Components/ComponentSensor.h"

namespace Game::Gameplay
{

class Player;

class PeekSensor : public ComponentSensor
{
public:
    static constexpr float MAX_PEAK_DISTANCE = 0.7f;
    static constexpr float FORWARD_PEAK_DISTANCE = 2;
    static constexpr float SIDE_STEP = 0.25f;

    bool CanPeak() const { return m_CanPeak; }
    Engine::Vector3 PeakPoint() const { return m_PeekPoint; }
    const Engine::RaycastHit& LastHit() const { return m_LastHit; }
    float ScanInterval() const override { return 0.2f; }

    Engine::Vector3 FindClosestPeekPoint(Engine::Vector3 start, Engine::Vector3 side, float sideMax,
                                         Engine::Vector3 forward, float forwardMax);
    Engine::Vector3 FindMostDistantPeekPoint(Engine::Vector3 start, Engine::Vector3 side, float sideMax,
                                             Engine::Vector3 forward, float forwardMax);

protected:
    void OnInitialize(Agent* agent) override;
    void Scan() override;

private:
    bool IsPlayerReady() const;
    /// The nearest hit's distance, or -1 with a cleared hit.
    float WallCheck(Engine::Vector3 position, Engine::Vector3 direction, float maxDistance, float radius,
                    Engine::RaycastHit* hit = nullptr);
    void SetPeekPoint(Engine::Vector3 point);

    bool m_CanPeak = false;
    std::array<Engine::RaycastHit, 64> m_Hits{};
    int m_LayerMask = 0;
    Engine::Ref<Player> m_Player;
    Engine::Vector3 m_PeekPoint{-std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()};
    float m_SphereCastRadius = 0.25f;
    Engine::RaycastHit m_LastHit;
};

} // namespace Game::Gameplay
