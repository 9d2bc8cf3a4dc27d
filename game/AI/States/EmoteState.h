#pragma once
// Performing an emote at the point the emote manager handed the enemy: it walks there, starts the emote
// (its time, line and animation, and the configuration's objects switched on) facing the point's
// forward, and finishes when the emote has run out, at the earliest 1 s after entry. The point is freed
// at exit. With a recovery time the enemy then stands for 1 s more (a second run without a point).
// Any valid target breaks the emote; the dog's only for the player.
#include "game/AI/Config/AIConfig.h"
#include "game/AI/StateMachines/AIState.h"

namespace Game::Gameplay
{

class ComponentEmotes;

class EmoteState : public AIState
{
public:
    using AIState::AIState;

    bool IsPositionReached() const { return m_IsPositionReached; }
    float ExitTime() const { return m_ExitTime; }

protected:
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdate(float frameTime) override;
    void OnDestinationReached() override;
    bool GetIsValid() override;
    virtual bool HasValidTarget();

    ComponentEmotes* Emotes() const;

    bool m_IsPositionReached = false;
    float m_ExitTime = 0;
    const AIConfig::EmoteData* m_Config = nullptr;

private:
    void ActivateObjects(bool active);
};

class DogEmoteState : public EmoteState
{
public:
    using EmoteState::EmoteState;

protected:
    bool GetIsValid() override;
    bool HasValidTarget() override;
};

} // namespace Game::Gameplay
