#pragma once
// What the lock-picking manager and view need from the mission around them: the HUD, the profile's
// inventory, the statistics, the player's tools, attributes and hold, the lights and the mission's
// situation. The mission that places the manager hands one in; tests hand in their own.
#include <string_view>

namespace Engine
{
class Transform;
}

namespace Game::GUI
{
class Frontend;
}
namespace Game::User
{
class InventoryUserData;
}
namespace Game::Analytics
{
class MissionStatistics;
}

namespace Game::Gameplay
{

class LightsController;

class ILockpickMission
{
public:
    virtual ~ILockpickMission() = default;

    /// The mission's HUD, where the offer view is opened; none without a HUD.
    virtual GUI::Frontend* Frontend() const = 0;
    /// The profile's inventory, where lockpicks are counted; none without a profile.
    virtual User::InventoryUserData* Inventory() const = 0;
    virtual Analytics::MissionStatistics* Statistics() const = 0;
    virtual LightsController* LightController() const = 0;
    /// The mission's difficulty (of its settings), used by the development key.
    virtual int MissionDifficulty() const = 0;
    virtual bool IsTutorial() const = 0;
    virtual bool IsPursuit() const = 0;

    /// Whether the player's tools hold the item.
    virtual bool HasTool(std::string_view itemID) const = 0;
    /// The player's easier-lock-picking attribute as a fraction (the value over 100).
    virtual float EasierLockpickFraction() const = 0;
    /// Holds the player for a game: head bob off, weapons disarmed, paralysed, camera onto the point.
    virtual void FreezePlayer(Engine::Transform* cameraPoint) = 0;
    /// Lets the player go again: head bob on, camera returned, not paralysed, weapons armed.
    virtual void ReleasePlayer() = 0;
};

} // namespace Game::Gameplay
