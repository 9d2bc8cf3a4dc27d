/*
 * Finds the director and player anew on each call, so a change of frontend or of its director
 * takes effect without any notice to the control.
 */
#include "game/GUI/HUD/HUDGameplayLink.h"

#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::GUI
{

void HUDGameplayLink::SetGameplayDirector(Gameplay::GameplayDirector* director)
{
    m_Director.Reset(director);
}

Gameplay::GameplayDirector* HUDGameplayLink::DirectorOf(const GUIBehaviour& control) const
{
    const GUI::Frontend* frontend = control.Frontend();
    Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    // The director set in code is only a fallback: it is used when the control has no frontend or
    // the frontend has no director.
    return director ? director : m_Director.Get();
}

Gameplay::Player* HUDGameplayLink::PlayerOf(const GUIBehaviour& control) const
{
    const Gameplay::GameplayDirector* director = DirectorOf(control);
    return director ? director->GetPlayer() : nullptr;
}

} // namespace Game::GUI
