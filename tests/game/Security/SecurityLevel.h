/*
 * Provides a fixture whose constructor lays out a director's managers and the player's start, to
 * which a test adds its devices before calling Begin. Begin initialises the director, spawns the
 * player and sets the game running; Frames then advances the runtime. Two records grow meanwhile:
 * Calls takes the hooks of all devices in one common order, and Sent takes the security messages
 * from the bus. Tests compare their text lines, so the wording of a line is part of what is
 * checked.
 */
#pragma once
// A mission for the security tests: a director with its spawn and security managers, a player point,
// devices that log every hook they reach, and a log of the bus messages the security objects send,
// with their senders' names and parameters.
#include <any>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Utils/Format.h"
#include "tests/game/Spawn/MissionSetup.h"

namespace TestSupport
{

/// A device that writes each hook it reaches to a shared log: "Name Hook [argument]".
class LoggedDevice : public Game::Gameplay::SecurityObject
{
public:
    std::vector<std::string>* Log = nullptr;
    bool Spyable = false;
    bool CanSpy() const override { return Spyable; }

protected:
    void Write(const std::string& what)
    {
        // Without a log the device stays silent, so it can also be used where nobody reads the
        // hooks.
        if (Log) Log->push_back(GetSceneObject()->Name() + " " + what);
    }
    void OnInitialized() override { Write("OnInitialized"); }
    void OnDeinitialized() override { Write("OnDeinitialized"); }
    void OnReset() override { Write("OnReset"); }
    void OnObjectDeactivated(float duration) override
    {
        Write("OnObjectDeactivated " + Game::Utils::ShortestText(duration));
    }
    void OnObjectDisabled() override { Write("OnObjectDisabled"); }
    void OnStartSpy(Game::Gameplay::Player* p) override
    {
        Write(std::string("OnStartSpy ") + (p ? "player" : "-"));
    }
    void OnStopSpy(Game::Gameplay::Player* p) override
    {
        Write(std::string("OnStopSpy ") + (p ? "player" : "-"));
    }
    void OnExploit() override { Write("OnExploit"); }
    void OnUpdate(float dt) override
    {
        if (LogUpdates) Write("OnUpdate " + Game::Utils::ShortestText(dt));
    }

public:
    // Off by default, because an entry for each frame would bury the other hooks.
    bool LogUpdates = false;
};

/// The security messages, as "id sender [parameter]".
class SecurityMessages : public Engine::Object
{
public:
    // The handlers are not told which message they serve, so each id gets its own method that
    // passes the id on to Write. An id added here also needs its handler and the matching
    // Unsubscribe in the destructor.
    SecurityMessages()
    {
        using namespace Game;
        Messages::Subscribe(MessageID::Hacking::Start, this, &SecurityMessages::OnRequest);
        Messages::Subscribe(MessageID::Security::StartSpy, this, &SecurityMessages::OnSpy);
        Messages::Subscribe(MessageID::Security::Deactivated, this, &SecurityMessages::OnDeactivated);
        Messages::Subscribe(MessageID::InteractiveObject::Activated, this, &SecurityMessages::OnActivated);
    }
    ~SecurityMessages() override
    {
        using namespace Game;
        Messages::Unsubscribe(MessageID::Hacking::Start, this, &SecurityMessages::OnRequest);
        Messages::Unsubscribe(MessageID::Security::StartSpy, this, &SecurityMessages::OnSpy);
        Messages::Unsubscribe(MessageID::Security::Deactivated, this, &SecurityMessages::OnDeactivated);
        Messages::Unsubscribe(MessageID::InteractiveObject::Activated, this, &SecurityMessages::OnActivated);
    }
    std::vector<std::string> Lines;

private:
    void Write(std::string_view id, Engine::Object* sender, const std::any& param)
    {
        // A null sender or one that is no component is written as "-".
        const auto* c = dynamic_cast<const Engine::Component*>(sender);
        std::string line(id);
        line += ' ';
        line += c ? c->GetSceneObject()->Name() : std::string("-");
        // Matches a payload of exactly type float; an int or a double ends up as "(other)". With
        // no payload the line stops after the sender's name.
        if (const float* f = std::any_cast<float>(&param))
        {
            line += ' ';
            line += Game::Utils::ShortestText(*f);
        }
        else if (param.has_value())
            line += " (other)";
        Lines.push_back(line);
    }
    void OnRequest(Engine::Object* s, const std::any& p) { Write(Game::MessageID::Hacking::Start, s, p); }
    void OnSpy(Engine::Object* s, const std::any& p) { Write(Game::MessageID::Security::StartSpy, s, p); }
    void OnDeactivated(Engine::Object* s, const std::any& p)
    {
        Write(Game::MessageID::Security::Deactivated, s, p);
    }
    void OnActivated(Engine::Object* s, const std::any& p)
    {
        Write(Game::MessageID::InteractiveObject::Activated, s, p);
    }
};

class SecurityLevel : public MissionSetup
{
protected:
    // The start point has to exist before Begin, which spawns the player.
    SecurityLevel()
    {
        AddSpawnManager();
        Point<Game::Gameplay::PlayerSpawnPoint>("Start", {0, 0, 0});
        Security = Manager<Game::Gameplay::SecurityManager>("Security");
    }
    LoggedDevice* Device(const std::string& name, bool spyable = false, bool active = true)
    {
        LoggedDevice* d = Point<LoggedDevice>(name, {2, 1, 2});
        // All devices share Calls, so the order of hooks across several devices can be checked. It
        // is set here, ahead of Begin, so that hooks reached during initialisation are recorded
        // too.
        d->Log = &Calls;
        d->Spyable = spyable;
        d->GetSceneObject()->SetActive(active);
        return d;
    }
    /// Initialises the director and spawns the player.
    void Begin()
    {
        // The order matters: the director is initialised before its spawn manager is asked for a
        // player, and the game runs only once that player exists. A missing spawn manager gives a
        // null player, which fails the assertion and leaves the game not running.
        InitializeDirector();
        Game::Gameplay::SpawnManager* spawn = Director->GetSpawnManager();
        ThePlayer = spawn ? spawn->SpawnPlayer() : nullptr;
        ASSERT_NE(ThePlayer, nullptr);
        Director->SetIsGameRunning(true);
    }
    // Simulated time, not real time: n ticks of dt seconds each, and none at all if n is zero or
    // less.
    void Frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(dt);
    }

    Game::Gameplay::SecurityManager* Security = nullptr;
    // Null until Begin has spawned the player.
    Game::Gameplay::Player* ThePlayer = nullptr;
    std::vector<std::string> Calls;
    SecurityMessages Sent;
};

} // namespace TestSupport
