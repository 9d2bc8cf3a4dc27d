#pragma once
// An enemy's ears: noises announced on the message bus bring the enemy to inspect them, and a moving,
// standing player close by is heard through his footsteps.
#include <any>

#include "engine/core/Math.h"
#include "game/AI/Sensors/SensorBase.h"

namespace Engine
{
class Object;
}

namespace Game::Gameplay
{

class IAIEntity;
class IAttractiveObject;

class SensorEars : public SensorBase
{
public:
    SensorEars(Agent* owner, Engine::Transform* earsPosition);
    ~SensorEars() override;

    static constexpr float DETECTION_TIME = 0.25f;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate(float frameTime) override;

private:
    void OnNoiseAppeared(Engine::Object* sender, const std::any& param);
    /// Whether this enemy is, among the living enemies in play, the nearest to the point; the nearest is
    /// found once for each noise delivered and shared by every ears that ask.
    bool IsNearestTo(Engine::Vector3 point) const;

    float m_MaxHearingRange = 60;
    float m_DetectionRange = 5;
    bool m_IgnoreAlarms = false;
    float m_DetectionTimer = 0;
    IAIEntity* m_AIEntity = nullptr;
    bool m_Subscribed = false;
};

} // namespace Game::Gameplay
