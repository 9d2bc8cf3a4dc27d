#pragma once
// The shop a mission opens on top of its dialogs, with the identifier of the vendor to show as its
// context (a std::string). Only the declaration exists so far: opening it shows an empty view that its
// "ButtonClose" closes.
#include "game/GUI/Views/ClosableView.h"

namespace Game::GUI
{

class InGameShopView : public ClosableView
{
};

} // namespace Game::GUI
