#pragma once
// A fixture that boots the game in process to the city map (the tutorial already done) or on into an
// ordinary mission, as the player gets there, and reaches the views of the active scene by class.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/MapScene.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"
#include "tests/game/TutorialBoot.h"

namespace TestSupport
{

class MenuBoot : public TutorialBoot
{
protected:
    /// Writes a profile whose tutorial is done and boots to the city map; its scene once started.
    Game::MapScene* BootMap()
    {
        {
            Engine::Runtime writer;
            Game::User::User profile;
            profile.Missions().FinishMission(Game::Settings::MissionSettings::Tutorial, true);
            profile.Save(true);
        }
        StartAtStartScene();
        if (!RunUntil([&] { return Map() && Map()->IsStarted(); })) return nullptr;
        return Map();
    }
    /// From the city map into the docks, running with its player.
    Game::Gameplay::GameplayDirector* BootOrdinaryMission()
    {
        if (!BootMap()) return nullptr;
        auto* mission =
            Game::Settings::SettingsManager::GetSettings<Game::Settings::MissionSettings>("Mission.Docks");
        if (!mission) return nullptr;
        Map()->StartMission(mission, false);
        Game::Gameplay::GameplayDirector* director = nullptr;
        RunUntil(
            [&]
            {
                director = MissionDirector();
                return director && director->IsGameRunning() && director->GetPlayer();
            });
        return director && director->IsGameRunning() ? director : nullptr;
    }
    Game::MapScene* Map() const
    {
        Engine::Scene* active = Runtime ? Runtime->Scenes().ActiveScene() : nullptr;
        if (!active) return nullptr;
        for (Engine::SceneObject* root : active->Roots())
            if (auto* map = root->GetComponent<Game::MapScene>()) return map;
        return nullptr;
    }
    Game::GameScene* MissionRoot() const
    {
        Engine::Scene* active = Runtime ? Runtime->Scenes().ActiveScene() : nullptr;
        if (!active) return nullptr;
        for (Engine::SceneObject* root : active->Roots())
            if (auto* mission = root->GetComponent<Game::GameScene>()) return mission;
        return nullptr;
    }
    Game::Gameplay::GameplayDirector* MissionDirector() const
    {
        Game::GameScene* mission = MissionRoot();
        return mission ? mission->GameplayDirector() : nullptr;
    }
    /// The frontend of the active scene: the mission's, else the one under the map's root.
    Game::GUI::Frontend* UI() const
    {
        if (Game::GameScene* mission = MissionRoot()) return mission->Frontend();
        Engine::Scene* active = Runtime ? Runtime->Scenes().ActiveScene() : nullptr;
        if (!active) return nullptr;
        for (Engine::SceneObject* root : active->Roots())
            if (auto* frontend = root->GetComponentInChildren<Game::GUI::Frontend>(true)) return frontend;
        return nullptr;
    }
    template <class T> T* View() const { return UI() ? UI()->GetView<T>() : nullptr; }
    /// The button on the child (a name or a path) of a component's object; fails the test when missing.
    static Engine::UI::Button* ButtonOf(const Engine::Component* owner, std::string_view child)
    {
        Engine::SceneObject* o = owner ? owner->GetSceneObject()->FindChild(child) : nullptr;
        Engine::UI::Button* button = o ? o->GetComponent<Engine::UI::Button>() : nullptr;
        EXPECT_NE(button, nullptr) << child;
        return button;
    }
    static void Press(const Engine::Component* owner, std::string_view child)
    {
        if (Engine::UI::Button* button = ButtonOf(owner, child)) button->Press();
    }
};

/// Records the messages of the ids it listens to, in order, with their sender and parameter.
struct BusRecorder
{
    struct Entry
    {
        std::string Id;
        Engine::Object* Sender = nullptr;
        std::any Param;
    };
    struct Listener
    {
        BusRecorder* Owner = nullptr;
        std::string Id;
        void On(Engine::Object* sender, const std::any& param) { Owner->Entries.push_back({Id, sender, param}); }
    };
    std::vector<Entry> Entries;
    std::vector<std::unique_ptr<Listener>> Listeners;

    explicit BusRecorder(const std::vector<std::string_view>& ids)
    {
        for (std::string_view id : ids)
        {
            Listeners.push_back(std::make_unique<Listener>(Listener{this, std::string(id)}));
            Game::Messages::Subscribe(id, Listeners.back().get(), &Listener::On);
        }
    }
    ~BusRecorder()
    {
        for (const std::unique_ptr<Listener>& l : Listeners)
            Game::Messages::Unsubscribe(l->Id, l.get(), &Listener::On);
    }
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;
};

} // namespace TestSupport
