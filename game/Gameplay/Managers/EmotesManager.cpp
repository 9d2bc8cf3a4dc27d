/*
 * Collects the emote points once at initialisation and then, on a timer, offers them to the
 * enemies that are ready for one. Each pass reads the enemies from the director's spawn manager
 * and lets GetClosestPoint choose, so without a director or a spawn manager nothing is handed out.
 */
#include "game/Gameplay/Managers/EmotesManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/AI/Emotes/EmotePoint.h"
#include "game/Agents/Enemy.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Waypoints/Waypoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(EmotesManager, "Game.Gameplay.EmotesManager", GameplayManager);

void EmotesManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_ScanInterval);
}

void EmotesManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    m_EmotePoints.clear();
    m_EmotePoints.reserve(32);
    if (director)
        for (Waypoint* waypoint : director->Waypoints())
            if (auto* point = dynamic_cast<Gameplay::EmotePoint*>(waypoint))
                m_EmotePoints.emplace_back(point);
    // The first hand-out comes one full interval after initialisation.
    m_ScanTime = m_ScanInterval;
}

void EmotesManager::OnFrame(float dt)
{
    GameplayManager::OnFrame(dt);
    if (!IsInitialized()) return;
    m_ScanTime -= dt;
    if (m_ScanTime > 0) return;
    // The overshoot is dropped: with an interval of 1 and frames of 0.3, the fourth frame reaches
    // -0.2 and the next pass again waits four frames.
    m_ScanTime = m_ScanInterval;
    Game::CollectionExtensions::Shuffle(m_EmotePoints);
    const GameplayDirector* director = Director();
    const SpawnManager* spawns = director ? director->GetSpawnManager() : nullptr;
    if (!spawns) return;
    // Handing out changes no enemy list, but a snapshot keeps the walk safe whatever a hook does.
    const std::vector<Enemy*> enemies = spawns->SpawnedEnemies();
    for (Enemy* enemy : enemies)
    {
        ComponentEmotes* emotes = enemy ? enemy->Emotes() : nullptr;
        if (!emotes || !emotes->IsReady()) continue;
        // Readiness is asked afresh for each enemy, so a point that stops being ready during the
        // pass is passed over for those that follow.
        if (Gameplay::EmotePoint* point = GetClosestPoint(enemy)) emotes->SetEmotePoint(point);
    }
}

Gameplay::EmotePoint* EmotesManager::GetClosestPoint(const Agent* agent) const
{
    if (!agent) return nullptr;
    const ComponentEmotes* emotes = agent->Emotes();
    Gameplay::EmotePoint* best = nullptr;
    float bestDistance = 0;
    for (const Engine::Ref<Gameplay::EmotePoint>& ref : m_EmotePoints)
    {
        Gameplay::EmotePoint* point = ref.Get();
        // An agent without an emotes component is held to the point's readiness alone.
        if (!point || !point->IsReady() || (emotes && !emotes->IsValid(point))) continue;
        const float distance = Engine::Vector3::Distance(point->Position(), agent->Position());
        // The strict comparison keeps the first of equals: of points at 5, 3 and 3 the second
        // wins, so the shuffle decides ties.
        if (!best || distance < bestDistance)
        {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace Game::Gameplay
