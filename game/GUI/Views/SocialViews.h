#pragma once
// The views of the city map's social and more-games places: the social view is pushed with no context,
// the more-games view with its place (a Gameplay::MapItem* that is a Gameplay::MoreGamesMapItem, whose
// Games it lists). Only the declarations exist so far: each closes on a tap of its "ButtonClose".
#include "game/GUI/Views/ClosableView.h"

namespace Game::GUI
{

class SocialView : public ClosableView
{
};

class MoreGamesView : public ClosableView
{
};

} // namespace Game::GUI
