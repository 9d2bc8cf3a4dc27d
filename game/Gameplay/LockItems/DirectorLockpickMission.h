#pragma once
// The lock-picking manager's view of a running mission: the director's HUD, profile, statistics, lights
// and player. The director may go before the manager: every answer checks it is still there.
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"

namespace Game::Gameplay
{

class GameplayDirector;
class Player;

class DirectorLockpickMission : public ILockpickMission
{
public:
    explicit DirectorLockpickMission(GameplayDirector* director);

    GUI::Frontend* Frontend() const override;
    User::InventoryUserData* Inventory() const override;
    Analytics::MissionStatistics* Statistics() const override;
    LightsController* LightController() const override;
    int MissionDifficulty() const override;
    bool IsTutorial() const override;
    bool IsPursuit() const override;
    /// Whether the player's tools hold the item.
    bool HasTool(std::string_view itemID) const override;
    float EasierLockpickFraction() const override;
    void FreezePlayer(Engine::Transform* cameraPoint) override;
    void ReleasePlayer() override;

private:
    Player* GetPlayer() const;

    Engine::Ref<GameplayDirector> m_Director;
};

} // namespace Game::Gameplay
