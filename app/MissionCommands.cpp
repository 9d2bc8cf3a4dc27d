/*
 * Acts on the running mission for the host and logs what changes in it. RunMissionCommand turns a
 * command name into a call on the player or on an open completed view, and answers with an empty
 * string or the reason it could not. The two watches compare the mission's enemies with the list
 * they kept from the previous call, so they must run after each frame to give correct times and
 * changes. The director is looked up afresh through the active scene on each use, so a change of
 * scene leaves no stale pointer to it.
 */
#include "app/MissionCommands.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "app/HostLog.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/AI/StateMachines/AIStateMachine.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/LoadingScreen.h"

namespace Host
{

// A scene whose root is not a GameScene fails the cast and gives null, as does having no active
// scene. Callers must test the result.
Game::Gameplay::GameplayDirector* ActiveMission(const Engine::SceneLoader& scenes)
{
    const Engine::Scene* active = scenes.ActiveScene();
    auto* mission =
        dynamic_cast<Game::GameScene*>(active ? Game::LoadingScreen::FindSceneRoot(active) : nullptr);
    return mission ? mission->GameplayDirector() : nullptr;
}

namespace
{
/// The completed view's finish, as its finish button gives it.
std::string FinishCompletedView(const Engine::SceneLoader& scenes)
{
    // Takes the same path as ActiveMission but stops at the GameScene, because the frontend hangs
    // there and not on the director.
    const Engine::Scene* active = scenes.ActiveScene();
    auto* mission =
        dynamic_cast<Game::GameScene*>(active ? Game::LoadingScreen::FindSceneRoot(active) : nullptr);
    Game::GUI::Frontend* frontend = mission ? mission->Frontend() : nullptr;
    if (!frontend) return "no mission on screen";
    // The tutorial's view is tried first. Either pointer may be null, and the first open view
    // takes the finish, so one command finishes at most one view.
    Game::GUI::CompletedViewBase* views[] = {frontend->GetView<Game::GUI::TutorialCompletedView>(),
                                             frontend->GetView<Game::GUI::MissionCompletedView>()};
    for (Game::GUI::CompletedViewBase* view : views)
        if (view && view->IsOpened())
        {
            view->Finish();
            return {};
        }
    return "no completed view open";
}
} // namespace

std::string RunMissionCommand(const Engine::SceneLoader& scenes, const std::string& name)
{
    using namespace Game::Gameplay;
    // Handled before the player checks, so finishing does not depend on a spawned player.
    if (name == "Finish") return FinishCompletedView(scenes);
    const GameplayDirector* director = ActiveMission(scenes);
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!player || !player->IsSpawned()) return "no player in a running mission";
    ComponentPlayerController* controller = player->PlayerController();
    // Null when the weapon component is of another type. Controller and weapons are tested within
    // the commands that use them, so a player without weapons can still crouch.
    auto* weapons = dynamic_cast<ComponentWeaponsPlayer*>(player->WeaponComponent());
    if (name == "Crouch" || name == "StandUp")
    {
        if (!controller) return "the player has no controller";
        if (name == "Crouch")
            controller->Crouch();
        else
            controller->StandUp();
        return {};
    }
    if (name == "SneakAttack" || name == "SwitchWeapon")
    {
        if (!weapons) return "the player has no weapons";
        if (name == "SneakAttack")
            weapons->SneakAttack();
        else
            weapons->SwitchWeapon();
        return {};
    }
    // Reached with a spawned player; without one, an unknown name gets the "no player" answer
    // above.
    return "unknown command (Crouch, StandUp, SneakAttack, SwitchWeapon, Finish)";
}

void ReportMissionStatistics(const Engine::SceneLoader& scenes)
{
    const Game::Gameplay::GameplayDirector* director = ActiveMission(scenes);
    if (!director) return;
    std::string line = "nightjar: mission statistics:";
    // A space before the first field and a comma before the later ones, giving "statistics: A=1,
    // B=2".
    const char* separator = " ";
    for (const Engine::AnalyticsField& field : director->MissionStatistics().GenerateReport())
    {
        line += separator + field.Key + "=";
        separator = ", ";
        // Text is appended as it is. The other alternatives go through std::to_string, so a
        // floating-point value shows six decimals.
        std::visit(
            [&line](const auto& value)
            {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>)
                    line += value;
                else
                    line += std::to_string(value);
            },
            field.Value);
    }
    Info(line);
}

// Collects the enemies dizzy now, settles the entries that are no longer among them, then adds the
// new ones. An enemy first found dizzy at 12.0 and no longer so at 15.5 is reported with 3.5 s.
void DizzyWatch::AfterFrame(double now)
{
    using namespace Game::Gameplay;
    auto report = [now](const Dizzy& d)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", now - d.Since);
        Info("nightjar: enemy '" + d.Name + "' was dizzy for " + seconds + " s");
    };
    const GameplayDirector* director = ActiveMission(m_Scenes);
    // Stays empty outside a mission, so the entries still held are then closed like any others.
    std::vector<Enemy*> dizzy;
    if (director)
        for (Enemy* enemy : director->Enemies())
        {
            const AIStateMachine* machine = enemy ? enemy->StateMachine() : nullptr;
            const AIState* state = machine ? machine->CurrentState() : nullptr;
            if (state && state->ProvidesDizzy()) dizzy.push_back(enemy);
        }
    // Those no longer dizzy are reported; one removed meanwhile is dropped without a word.
    std::erase_if(m_Dizzy,
                  [&](const Dizzy& d)
                  {
                      Enemy* enemy = d.Enemy.Get();
                      if (enemy && std::find(dizzy.begin(), dizzy.end(), enemy) != dizzy.end()) return false;
                      if (enemy) report(d);
                      return true;
                  });
    // Enemies already listed are skipped, which keeps their original start time. The name is
    // copied now, so the later report needs no lookup.
    for (Enemy* enemy : dizzy)
        if (std::none_of(m_Dizzy.begin(), m_Dizzy.end(),
                         [&](const Dizzy& d) { return d.Enemy.Get() == enemy; }))
            m_Dizzy.push_back({Engine::Ref<Enemy>(enemy), enemy->GetSceneObject()->Name(), now});
}

void HealthWatch::AfterFrame()
{
    using namespace Game::Gameplay;
    const GameplayDirector* director = ActiveMission(m_Scenes);
    // Runs before the early return, so entries of enemies that are gone are dropped even when no
    // mission is active.
    std::erase_if(m_Seen, [](const Seen& s) { return !s.Enemy.Get(); });
    if (!director) return;
    for (Enemy* enemy : director->Enemies())
    {
        if (!enemy) continue;
        auto it = std::find_if(m_Seen.begin(), m_Seen.end(), [&](const Seen& s) { return s.Enemy.Get() == enemy; });
        if (it == m_Seen.end())
        {
            // The first sighting sets the baseline without a line; changes are measured from here.
            m_Seen.push_back({Engine::Ref<Enemy>(enemy), enemy->Health()});
            continue;
        }
        if (it->Health == enemy->Health()) continue;
        char line[160];
        // snprintf cuts the line at 159 characters, so a long object name shortens it but cannot
        // overrun the buffer.
        std::snprintf(line, sizeof line, "nightjar: enemy '%s' health %g -> %g", enemy->GetSceneObject()->Name().c_str(),
                      static_cast<double>(it->Health), static_cast<double>(enemy->Health()));
        Info(line);
        // Moves the baseline on. Drops from 150 to 125 and then to 100 give two lines if a call
        // falls between them, and a single "150 -> 100" if none does.
        it->Health = enemy->Health();
    }
}

} // namespace Host
