#pragma once
// An animated hanging figure. Its animation integer "state" (0 still, 1 idle) is applied again after
// every frame's updates, so whatever else sets it lasts one frame only; the dungeon zone switches it,
// and the player coming into its volume makes it 2 for that frame (a jerk).
#include "engine/core/Object.h"
#include "game/BaseBehaviour/GameplayObject.h"

namespace Engine
{
class Animator;
}

namespace Game::Gameplay
{

class HangingBody : public GameplayObject
{
public:
    static constexpr const char* STATE_PARAM = "state";

    void OnLateFrame(float dt) override;
    void OnTriggerEnter(Engine::Collider* other) override;

    /// Starts the idle animation (state 1) and keeps it.
    void Idle();
    /// Stops it (state 0) and keeps that.
    void Stop();
    int State() const { return m_Param; }

protected:
    void OnInitialize() override;

private:
    void Apply(int state);

    Engine::Ref<Engine::Animator> m_Animator;
    int m_Param = 0;
};

} // namespace Game::Gameplay
