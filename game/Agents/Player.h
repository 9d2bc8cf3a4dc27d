#pragma once
// The player's agent.
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class Player : public Agent
{
public:
    // ---- flags ----
    bool IsGhostMode = false;
    bool IsInvisible = false;
    bool IsSilent = false;

    /// Tells the hiding place it is no longer safe; the player no longer counts as hidden.
    void InvalidateHidingPlace(bool forceLeave);
};

} // namespace Game::Gameplay
