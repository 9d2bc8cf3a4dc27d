#pragma once
// How a HUD control reaches the mission: the director of its frontend's mission root, else one set in
// code (a HUD built without a mission root, as tests and tools build it).
#include "engine/core/Object.h"

namespace Game::Gameplay
{
class GameplayDirector;
class Player;
} // namespace Game::Gameplay

namespace Game::GUI
{

class GUIBehaviour;

class HUDGameplayLink
{
public:
    void SetGameplayDirector(Gameplay::GameplayDirector* director);
    Gameplay::GameplayDirector* DirectorOf(const GUIBehaviour& control) const;
    /// The director's player, or none.
    Gameplay::Player* PlayerOf(const GUIBehaviour& control) const;

private:
    Engine::Ref<Gameplay::GameplayDirector> m_Director;
};

} // namespace Game::GUI
