#include "game/GUI/Views/InGameShopView.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(InGameShopView, "Game.GUI.InGameShopView", ClosableView);

} // namespace Game::GUI
