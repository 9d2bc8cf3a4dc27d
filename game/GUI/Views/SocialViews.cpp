#include "game/GUI/Views/SocialViews.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(SocialView, "Game.GUI.SocialView", ClosableView);
NJ_REGISTER_TYPE(MoreGamesView, "Game.GUI.MoreGamesView", ClosableView);

} // namespace Game::GUI
