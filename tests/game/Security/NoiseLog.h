/*
 * Collects the sender names of noise messages for as long as an instance lives. Construction
 * subscribes and destruction unsubscribes with the same id, object and method; each message in
 * between appends one entry to Senders, which Count scans for exact matches.
 */
#pragma once
// A log of the "noise.appeared" messages by their senders' names.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace TestSupport
{

/// Every "noise.appeared" with its sender's name.
class NoiseLog : public Engine::Object
{
public:
    NoiseLog() { Game::Messages::Subscribe(Game::MessageID::Noise::Appeared, this, &NoiseLog::OnNoise); }
    ~NoiseLog() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::Noise::Appeared, this, &NoiseLog::OnNoise);
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& s : Senders)
            n += s == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> Senders;

private:
    void OnNoise(Engine::Object* sender, const std::any&)
    {
        // A null sender or one that is no component fails the cast and is logged as "-".
        const auto* c = dynamic_cast<const Engine::Component*>(sender);
        Senders.push_back(c ? c->GetSceneObject()->Name() : "-");
    }
};

} // namespace TestSupport
