#pragma once
// The player's agent.
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

class ComponentInventory;

class Player : public Agent
{
public:
    /// The mission inventory among the player's components, or none.
    ComponentInventory* Inventory() const;

    // ---- flags ----
    bool IsGhostMode = false;
    bool IsInvisible = false;
    bool IsSilent = false;

    /// Tells the hiding place it is no longer safe; the player no longer counts as hidden.
    void InvalidateHidingPlace(bool forceLeave);
};

} // namespace Game::Gameplay
