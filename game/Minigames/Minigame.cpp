/*
 * Keeps the clock and result shared by the minigame kinds, resetting both before OnStart so that a
 * kind can adjust them.
 */
#include "game/Minigames/Minigame.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Minigames
{

NJ_REGISTER_TYPE(Minigame, "Game.Minigames.Minigame");

void Minigame::Start(const Config* config, Gameplay::Agent* owner)
{
    m_Result = MinigameResult::None;
    // Without a configuration the time is 0, so the next Update fails the game unless OnStart
    // intervenes.
    m_TimeLimit = m_MaxTimeLimit = config ? config->TimeLimit : 0;
    OnStart(config, owner);
}

void Minigame::Update()
{
    if (m_Result != MinigameResult::None) return;
    const float dt = Engine::Time::UnscaledDeltaTime();
    OnUpdate(dt);
    m_TimeLimit -= dt;
    if (m_TimeLimit <= 0) m_Result = MinigameResult::Failed;
}

} // namespace Game::Minigames
