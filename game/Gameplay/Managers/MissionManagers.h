#pragma once
// The mission managers the director initialises in its fixed order, and the further ones a level may
// carry, each with its lifecycle only: their own work (waypoints, money effects, objectives, lock
// picking, teleports, security, surfaces, path guide, hints, advert surfaces, floor map, traps, props)
// comes with the Parts of the game that use them. The projectile and explosion pools, the mission
// analytics components and the quality-controlled objects are carried the same way.
#include <string>
#include <string_view>

#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/FragmentableObjectManager.h"
#include "game/Gameplay/Managers/GameplayManager.h"
#include "game/Gameplay/Managers/HintManager.h"
#include "game/Gameplay/Managers/MissionMapManager.h"
#include "game/Gameplay/Managers/MoneyManager.h"
#include "game/Gameplay/Managers/NavigationManager.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Managers/PickupReplacementManager.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "game/Gameplay/Managers/ProjectileManager.h"
#include "game/Gameplay/Managers/TeleportManager.h"
#include "game/Gameplay/Managers/TrapsManager.h"

namespace Game::Gameplay
{

class SecurityManager : public GameplayManager
{
};
class GameplayEffect;
class SurfaceManager : public GameplayManager
{
public:
    /// The impact effect template for a surface tag; none until the surfaces are set up.
    GameplayEffect* GetImpactEffect(std::string_view tag) const
    {
        (void)tag;
        return nullptr;
    }
};

} // namespace Game::Gameplay
