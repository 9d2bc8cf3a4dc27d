#pragma once
// The shop a mission opens on top of its dialogs, with the identifier of the vendor to show as its
// context (a std::string). Only the declaration exists so far: opening it shows an empty view.
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class InGameShopView : public View
{
};

} // namespace Game::GUI
