#pragma once
// The mission managers the director initialises in its fixed order, and the further ones a level may
// carry, each with its lifecycle only: their own work (waypoints, money effects, objectives, lock
// picking, teleports, security, surfaces, path guide, hints, advert surfaces, floor map, traps, props)
// comes with the Parts of the game that use them. The projectile and explosion pools, the mission
// analytics components and the quality-controlled objects are carried the same way.
#include <string>
#include <string_view>
#include <vector>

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
#include "game/Gameplay/Objects/ImpactData.h"
#include "game/Settings/GameSettings.h"

namespace Game::Gameplay
{

class SecurityObject;

/// Guards the two actions a hacked terminal offers, the shutdown of the whole security system and the
/// exploit of one device, each with a reuse timer that counts down in scaled time (so it stands still
/// while the game is paused) and runs on through a lost life.
class SecurityManager : public GameplayManager
{
public:
    /// Switches every device of the mission off for the deactivation time, unless the last shutdown
    /// is too recent; whether it did.
    bool DeactivateSecuritySystem();
    /// Turns the device against the guards, unless the last exploit is too recent; whether it did.
    bool ExploitSecuritSystem(SecurityObject* object);

    float DeactivationTimeMax() const { return m_Settings.DeactivationDuration; }
    float DeactivationReuseDuration() const { return m_Settings.DeactivationReuseDuration; }
    float DeactivationReuseTime() const { return m_DeactivationReuseTime; }
    float ExploitReuseDuration() const { return m_Settings.ExploitReuseDuration; }
    float ExploitReuseTime() const { return m_ExploitReuseTime; }
    /// The director's list of the mission's devices (not a copy); empty without a director.
    const std::vector<SecurityObject*>& SecurityObjects() const;

    void OnFrame(float dt) override;

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    static float UpdateTimer(float time, float dt) { return time == 0 || time - dt < 0 ? 0 : time - dt; }

    float m_DeactivationReuseTime = 0;
    float m_ExploitReuseTime = 0;
    Game::Settings::SecuritSettings m_Settings;
};
class GameplayEffect;
/// The mission's table of impact effects by surface tag, shared by projectiles and the crowbar. Each
/// row's effect is loaded and pooled at initialisation.
class SurfaceManager : public GameplayManager
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// The effect of the first row listing the tag, else the first row's; none for an empty table or a
    /// row whose effect did not load.
    GameplayEffect* GetImpactEffect(std::string_view tag) const;
    const std::vector<ImpactData>& Rows() const { return m_ImpactData; }
    std::vector<ImpactData>& MutableRows() { return m_ImpactData; }

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    std::vector<ImpactData> m_ImpactData;
};

} // namespace Game::Gameplay
