#pragma once
// The mission's emote points and their hand-out: once a second (scene time) the points are shuffled
// and every ready enemy, in the spawn manager's order, is given the nearest ready point.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class Agent;
class EmotePoint;

class EmotesManager : public GameplayManager
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// The ready point nearest the agent, straight-line, that it may take; the earlier in the current
    /// order on equal distances; none when no point is ready.
    Gameplay::EmotePoint* GetClosestPoint(const Agent* agent) const;
    const std::vector<Engine::Ref<Gameplay::EmotePoint>>& EmotePoints() const { return m_EmotePoints; }

protected:
    /// Collects the emote points among the director's waypoints.
    void OnInitialize(GameplayDirector* director) override;
    void OnFrame(float dt) override;

private:
    float m_ScanInterval = 1;
    std::vector<Engine::Ref<Gameplay::EmotePoint>> m_EmotePoints;
    float m_ScanTime = 0;
};

} // namespace Game::Gameplay
