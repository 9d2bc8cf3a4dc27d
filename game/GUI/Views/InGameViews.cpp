#include "game/GUI/Views/InGameViews.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(OptionsView, "Game.GUI.OptionsView", View);
NJ_REGISTER_TYPE(TutorialView, "Game.GUI.TutorialView", View);
NJ_REGISTER_TYPE(DebugView, "Game.GUI.DebugView", View);
NJ_REGISTER_TYPE(MissionBriefingView, "Game.GUI.MissionBriefingView", View);
NJ_REGISTER_TYPE(HackingScreenView, "Game.GUI.HackingScreenView", View);
NJ_REGISTER_TYPE(SpyView, "Game.GUI.SpyView", View);
NJ_REGISTER_TYPE(ShadeView, "Game.GUI.ShadeView", View);

} // namespace Game::GUI
