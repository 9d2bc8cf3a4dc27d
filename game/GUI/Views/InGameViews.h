#pragma once
// The in-mission views the in-game screen controller opens, declared as plain views; each one's own
// screen comes with its view: the options (the pause menu), the tutorial, the debug view, the mission
// briefing (context: the boxed page index), the hacking screen (context: the terminal as
// IHackingContext), the spy view (context: the terminal as ISpyable) and the shade (context: a boxed
// float).
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class OptionsView : public View
{
};

class TutorialView : public View
{
};

class DebugView : public View
{
};

class MissionBriefingView : public View
{
};

class HackingScreenView : public View
{
};

class SpyView : public View
{
};

class ShadeView : public View
{
};

} // namespace Game::GUI
