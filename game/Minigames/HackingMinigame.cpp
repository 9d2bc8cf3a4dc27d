/*
 * Deals a round of the number puzzle and judges the picks. OnStart relies on Minigame::Start
 * having set the clock and cleared the result, then stretches that clock and fills both lists.
 * PickItem uses the row itself as the progress record, zeroing entries from the front, while
 * running out of time is left to the base class's Update.
 */
#include "game/Minigames/HackingMinigame.h"

#include <algorithm>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Misc/GameLog.h"
#include "game/RPG/AttributeManager.h"

namespace Game::Minigames
{

NJ_REGISTER_TYPE(HackingMinigame, "Game.Minigames.HackingMinigame", Minigame);

HackingMinigame::HackingMinigame()
{
    m_Solutions.reserve(16);
    m_Puzzle.reserve(8);
}

void HackingMinigame::OnStart(const Config* config, Gameplay::Agent* owner)
{
    m_Solutions.clear();
    m_Puzzle.clear();
    const auto* hacking = dynamic_cast<const HackingConfig*>(config);
    if (!hacking)
    {
        GameLog::Error(config ? "hacking: the configuration is not a hacking configuration"
                              : "hacking: started without a configuration");
        m_Config = HackingConfig();
        m_Result = MinigameResult::Failed;
        return;
    }
    m_Config = *hacking;
    // The set is fixed first because it is the upper bound of the clamp, which needs a bound of at
    // least 1. A row of 10 from 6 numbers becomes 6 from 6.
    const int solutions = std::max(1, hacking->MaxSolutionsLegth);
    const int puzzle = std::clamp(hacking->MaxPuzzleLength, 1, solutions);
    if (solutions != hacking->MaxSolutionsLegth || puzzle != hacking->MaxPuzzleLength)
        GameLog::Warning("hacking: a puzzle of " + std::to_string(hacking->MaxPuzzleLength) + " from " +
                         std::to_string(hacking->MaxSolutionsLegth) + " numbers cannot be played; playing " +
                         std::to_string(puzzle) + " from " + std::to_string(solutions));
    m_Config.MaxSolutionsLegth = solutions;
    m_Config.MaxPuzzleLength = puzzle;

    const RPG::AttributeManager* attributes = owner ? owner->Attributes() : nullptr;
    const RPG::Attribute* time = attributes ? attributes->HackingTime() : nullptr;
    const float p = time ? time->ValuePercentual() : 0;
    // Scales the time Start has just stored: 30 seconds with a p of 0.2 become 36. Without an
    // owner or attribute p is 0 and the time stays.
    m_TimeLimit = m_MaxTimeLimit = m_MaxTimeLimit * (1 + p);

    for (int i = 1; i <= solutions; ++i)
        m_Solutions.push_back(i);
    CollectionExtensions::Shuffle(m_Solutions);
    m_Puzzle.assign(m_Solutions.begin(), m_Solutions.begin() + puzzle);
    CollectionExtensions::Shuffle(m_Puzzle);
    // Without this shuffle the row's numbers would sit on the first buttons.
    CollectionExtensions::Shuffle(m_Solutions);
    m_Result = MinigameResult::None;
}

bool HackingMinigame::PickItem(int value)
{
    if (m_Result != MinigameResult::None) return false;
    // Numbers start at 1, so 0 cannot be mistaken for an open entry. After 3 is picked from 3, 1,
    // 2 the row reads 0, 1, 2 and 1 is next.
    const auto next = std::find_if(m_Puzzle.begin(), m_Puzzle.end(), [](int v) { return v != EMPTY_ITEM; });
    if (next == m_Puzzle.end()) return false;
    if (value != *next)
    {
        // The result waits for the next frame step, which fails a game whose time the penalty used up.
        m_TimeLimit -= m_Config.TimePenalty;
        return false;
    }
    *next = EMPTY_ITEM;
    // Entries are solved from the front, so solving the last one completes the row.
    if (next + 1 == m_Puzzle.end()) m_Result = MinigameResult::Completed;
    return true;
}

} // namespace Game::Minigames
