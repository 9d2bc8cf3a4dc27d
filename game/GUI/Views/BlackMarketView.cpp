#include "game/GUI/Views/BlackMarketView.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(BlackMarketView, "Game.GUI.BlackMarketView", ClosableView);

} // namespace Game::GUI
