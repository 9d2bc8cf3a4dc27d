/*
 * Registers a set of HUD controls and shades with the type registry, each under a string name in
 * the "Game.GUI" namespace and together with its base type. It consists of registrations alone,
 * with no control's behaviour, and the classes derive from one of three general bases or from a
 * more special one that is registered here too.
 */
#include "game/GUI/HUD/HUDControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/Items/IActivableItem.h"
#include "game/Input/TouchJoystick.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDHideControl, "Game.GUI.HUDHideControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDPauseControl, "Game.GUI.HUDPauseControl", HUDButtonControl);
// For the controls declared in HUDControls.h, the third argument repeats the C++ base class, so
// changing a class's parent means changing its entry here as well.
NJ_REGISTER_TYPE(HUDEventButtonControl, "Game.GUI.HUDEventButtonControl", HUDControl);
NJ_REGISTER_TYPE(HUDAttackControl, "Game.GUI.HUDAttackControl", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDSneakAttackControl, "Game.GUI.HUDSneakAttackControl", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDCrouchControl, "Game.GUI.HUDCrouchControl", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDSnakeCamControl, "Game.GUI.HUDSnakeCamControl", HUDControl);
NJ_REGISTER_TYPE(HUDJoystickControl, "Game.GUI.HUDJoystickControl", HUDControl);
NJ_REGISTER_TYPE(HUDSprint, "Game.GUI.HUDSprint", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDMapButton, "Game.GUI.HUDMapButton", HUDButtonControl);
NJ_REGISTER_TYPE(HUDPeakControl, "Game.GUI.HUDPeakControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDShade, "Game.GUI.HUDShade", GUIBehaviour);
NJ_REGISTER_TYPE(HUDInvisibilityShade, "Game.GUI.HUDInvisibilityShade", HUDShade);
NJ_REGISTER_TYPE(HUDVisionShade, "Game.GUI.HUDVisionShade", HUDShade);
NJ_REGISTER_TYPE(HUDFPSCounter, "Game.GUI.HUDFPSCounter", GUIBehaviour);

} // namespace Game::GUI
