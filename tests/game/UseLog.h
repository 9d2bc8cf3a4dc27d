#pragma once
// A listener for tests that play interactive objects through a running mission.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace TestSupport
{

/// Logs the messages of interactive objects' uses (volume entered, use, text shown) with their senders'
/// names, in the order they come.
class UseLog : public Engine::Object
{
public:
    UseLog()
    {
        Game::Messages::Subscribe(Game::MessageID::InteractiveObject::Enter, this, &UseLog::OnEnter);
        Game::Messages::Subscribe(Game::MessageID::InteractiveObject::Activated, this, &UseLog::OnActivated);
        Game::Messages::Subscribe(Game::MessageID::Game::ShowSimpleMessage, this, &UseLog::OnText);
    }
    ~UseLog() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::InteractiveObject::Enter, this, &UseLog::OnEnter);
        Game::Messages::Unsubscribe(Game::MessageID::InteractiveObject::Activated, this,
                                    &UseLog::OnActivated);
        Game::Messages::Unsubscribe(Game::MessageID::Game::ShowSimpleMessage, this, &UseLog::OnText);
    }
    std::vector<std::string> Lines;

private:
    void Write(const char* what, Engine::Object* sender)
    {
        const auto* c = dynamic_cast<const Engine::Component*>(sender);
        Lines.push_back(std::string(what) + " " + (c ? c->GetSceneObject()->Name() : std::string("-")));
    }
    void OnEnter(Engine::Object* s, const std::any&) { Write("enter", s); }
    void OnActivated(Engine::Object* s, const std::any&) { Write("activated", s); }
    void OnText(Engine::Object* s, const std::any&) { Write("text", s); }
};

} // namespace TestSupport
