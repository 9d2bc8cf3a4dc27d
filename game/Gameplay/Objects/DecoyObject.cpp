/*
 * Scans the director's enemies at intervals and writes itself, with a charm time, to the
 * blackboard of each one whose settings identifier matches. Nothing happens until Initialize has
 * supplied a director.
 */
#include "game/Gameplay/Objects/DecoyObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/AI/Blackboard.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(DecoyObject, "Game.Gameplay.DecoyObject", BaseBehaviour);

void DecoyObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Distnace);
    NJ_FIELD(v, m_AgentID);
}

Engine::Transform* DecoyObject::Transform() const { return &GetSceneObject()->GetTransform(); }

void DecoyObject::OnFrame(float dt)
{
    GameplayDirector* director = m_Director.Get();
    if (!director) return;
    // The timer starts at 0, so the first frame with a director scans at once.
    m_ScanTime -= dt;
    if (m_ScanTime > 0) return;
    m_ScanTime = SCAN_TIME;
    for (Enemy* enemy : director->Enemies())
    {
        if (!enemy || !enemy->Settings() || enemy->Settings()->ID() != m_AgentID) continue;
        enemy->Blackboard()->Decoy = this;
        // A charm of 3 seconds renewed by every 1-second scan leaves no gap between scans.
        enemy->Blackboard()->SetCharmTime(CHARM_TIME);
    }
}

void DecoyObject::Initialize(GameplayDirector* director) { m_Director.Reset(director); }

} // namespace Game::Gameplay
