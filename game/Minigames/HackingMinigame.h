#pragma once
// The terminal's puzzle: a short row of distinct numbers drawn from the set 1..n; the player must pick
// the row's numbers in order from the whole set, shown as buttons, before the time runs out, and every
// wrong pick costs time. The owner's hacking-time attribute lengthens the time.
//
// The sizes come from a HackingConfig (or a type derived from it): a set below 1 counts as 1, and the row
// is held to 1..the set's size, with a warning, so that the row never reads past the offered numbers and
// can always be completed. Any other configuration, or none, fails the game at once.
#include <vector>

#include "game/Minigames/Minigame.h"

namespace Game::Minigames
{

class HackingConfig : public Config
{
public:
    /// Length of the row to enter.
    int MaxPuzzleLength = 0;
    /// Size of the set of numbers offered, 1 to this value.
    int MaxSolutionsLegth = 0;
    /// Seconds taken off the remaining time per wrong pick.
    float TimePenalty = 0;

    void Reflect(Engine::FieldVisitor& v) override
    {
        Config::Reflect(v);
        NJ_FIELD(v, MaxPuzzleLength);
        NJ_FIELD(v, MaxSolutionsLegth);
        NJ_FIELD(v, TimePenalty);
    }
};

class HackingMinigame : public Minigame
{
public:
    /// The value of a solved row entry.
    static constexpr int EMPTY_ITEM = 0;

    /// A button of the set: its place and number.
    struct ItemData
    {
        ItemData(int index, int value) : Index(index), Value(value) {}
        int Index = 0;
        int Value = 0;
    };

    HackingMinigame();

    /// One pick: whether it was the row's next number. A wrong one costs the penalty; picks after the
    /// result are ignored and cost nothing.
    bool PickItem(int value);

    /// The numbers offered, in button order.
    const std::vector<int>& Solutions() const { return m_Solutions; }
    /// The row to enter; solved entries read EMPTY_ITEM.
    const std::vector<int>& Puzzle() const { return m_Puzzle; }

protected:
    void OnStart(const Config* config, Gameplay::Agent* owner) override;

private:
    std::vector<int> m_Solutions;
    std::vector<int> m_Puzzle;
    /// A copy of the current game's configuration, so that a closed terminal leaves nothing dangling.
    HackingConfig m_Config;
};

} // namespace Game::Minigames
