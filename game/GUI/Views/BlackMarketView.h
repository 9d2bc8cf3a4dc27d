#pragma once
// The city map's shop, pushed by the black-market place with that place as its context (a
// Gameplay::MapItem* that is a Gameplay::BlackMarketMapItem). Only the declaration exists so far:
// opening it shows an empty view that its "ButtonClose" closes.
#include "game/GUI/Views/ClosableView.h"

namespace Game::GUI
{

class BlackMarketView : public ClosableView
{
};

} // namespace Game::GUI
