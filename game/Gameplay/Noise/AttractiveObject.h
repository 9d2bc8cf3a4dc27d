#pragma once
// An invisible, pooled noise marker: placed by the noise-marker manager where something made a noise
// that has no object of its own (a blast, a shot, a breaking prop). While it counts down, guards that
// heard it come to inspect it; when its time is up it goes back to its pool.
#include <functional>

#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"

namespace Game::Gameplay
{

class AttractiveObject : public BaseBehaviour, public IAttractiveObject
{
public:
    using ReturnHandler = std::function<void(AttractiveObject*)>;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// Stores how the marker goes back to its pool; nothing else.
    void Initialze(ReturnHandler returnToCache) { m_ReturnToCache = std::move(returnToCache); }
    /// Moves the marker to the position, arms it and announces it with "noise.appeared".
    void Spawn(Engine::Vector3 position, float duration, float maxDistance);
    /// Back to the origin, disarmed and switched off; then handed to the return handler.
    void Despawn();

    float Timer() const { return m_Timer; }

    // ---- as a noise ----
    Engine::Vector3 Position() const override { return BaseBehaviour::Position(); }
    float MaxDistance() const override { return m_MaxDistance; }
    /// An AI-driven guard that reached the marker stays alert for a while.
    void Inspect(Agent* agent) override;

private:
    float m_Timer = 0;
    float m_MaxDistance = 0;
    ReturnHandler m_ReturnToCache;
};

} // namespace Game::Gameplay
