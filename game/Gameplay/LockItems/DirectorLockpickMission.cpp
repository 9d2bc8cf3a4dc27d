/*
 * Answers the lock-picking code by asking the director, or the player through it, at the time of
 * each call; apart from the director reference nothing is kept. A missing link in that chain ends
 * in a neutral answer: null, zero or false. FreezePlayer and ReleasePlayer act on the camera and
 * the player instead of answering, and form a pair around one lock-picking game.
 */
#include "game/Gameplay/LockItems/DirectorLockpickMission.h"

#include "engine/core/SceneObject.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentTools.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/LightsController.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/MissionSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

DirectorLockpickMission::DirectorLockpickMission(GameplayDirector* director) : m_Director(director) {}

GUI::Frontend* DirectorLockpickMission::Frontend() const
{
    const GameplayDirector* director = m_Director.Get();
    return director ? director->Frontend() : nullptr;
}

User::InventoryUserData* DirectorLockpickMission::Inventory() const
{
    const GameplayDirector* director = m_Director.Get();
    User::User* user = director ? director->User() : nullptr;
    return user ? &user->Inventory() : nullptr;
}

Analytics::MissionStatistics* DirectorLockpickMission::Statistics() const
{
    GameplayDirector* director = m_Director.Get();
    return director ? &director->MissionStatistics() : nullptr;
}

LightsController* DirectorLockpickMission::LightController() const
{
    const GameplayDirector* director = m_Director.Get();
    return director ? director->GetLightController() : nullptr;
}

int DirectorLockpickMission::MissionDifficulty() const
{
    const GameplayDirector* director = m_Director.Get();
    const Settings::MissionSettings* mission = director ? director->MissionSettings() : nullptr;
    return mission ? static_cast<int>(mission->Difficulty) : 0;
}

bool DirectorLockpickMission::IsTutorial() const
{
    const GameplayDirector* director = m_Director.Get();
    return director && director->IsTutorial();
}

bool DirectorLockpickMission::IsPursuit() const
{
    const GameplayDirector* director = m_Director.Get();
    return director && director->IsPursuit();
}

bool DirectorLockpickMission::HasTool(std::string_view itemID) const
{
    const Player* player = GetPlayer();
    const ComponentTools* tools = player ? player->Tools() : nullptr;
    // An empty ID gives false before the tools are asked, so a lock that names no tool never
    // counts as having one.
    return !itemID.empty() && tools && tools->HasTool(itemID);
}

float DirectorLockpickMission::EasierLockpickFraction() const
{
    const Player* player = GetPlayer();
    const RPG::AttributeManager* attributes = player ? player->Attributes() : nullptr;
    const RPG::Attribute* easier = attributes ? attributes->EasierLockpick() : nullptr;
    // The attribute is a percentage: 25 becomes 0.25. Without a player or the attribute the result
    // is 0, which means no help.
    return easier ? easier->Value() / 100.0f : 0.0f;
}

// Camera and player are handled apart, so a missing camera still leaves the player disarmed and
// paralysed. With a null cameraPoint the camera keeps its current holder, but head bob still
// stops.
void DirectorLockpickMission::FreezePlayer(Engine::Transform* cameraPoint)
{
    GameplayDirector* director = m_Director.Get();
    if (PlayerCamera* camera = director ? director->GetPlayerCamera() : nullptr)
    {
        camera->SetIsActiveHeadBob(false);
        if (cameraPoint) camera->SetCameraHolder(cameraPoint);
    }
    if (Player* player = GetPlayer())
    {
        if (ComponentWeapons* weapons = player->WeaponComponent()) weapons->Disarm();
        player->SetIsParalyzed(true);
    }
}

// Undoes the player's part of FreezePlayer in reverse: paralysis ends before the weapons are
// armed. FreezePlayer saves nothing, so fixed values are set here: head bob goes on and the camera
// holder is reset whatever they were before, even when no camera point was given.
void DirectorLockpickMission::ReleasePlayer()
{
    GameplayDirector* director = m_Director.Get();
    if (PlayerCamera* camera = director ? director->GetPlayerCamera() : nullptr)
    {
        camera->SetIsActiveHeadBob(true);
        camera->ResetCameraHolder();
    }
    if (Player* player = GetPlayer())
    {
        player->SetIsParalyzed(false);
        if (ComponentWeapons* weapons = player->WeaponComponent()) weapons->Arm();
    }
}

Player* DirectorLockpickMission::GetPlayer() const
{
    const GameplayDirector* director = m_Director.Get();
    return director ? director->GetPlayer() : nullptr;
}

} // namespace Game::Gameplay
