#pragma once
// A level decoy: every second it charms the mission's enemies of one kind (by agent settings
// identifier) for 3 seconds, so that they come to watch it.
#include <string>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"
#include "game/Gameplay/Objects/IDecoyObject.h"
#include "game/Utils/FloatRange.h"

namespace Game::Gameplay
{

class DecoyObject : public BaseBehaviour, public IDecoyObject, public IGameplayObject
{
public:
    static constexpr float SCAN_TIME = 1;
    static constexpr float CHARM_TIME = 3;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    const std::string& AgentID() const { return m_AgentID; }
    void SetAgentID(std::string id) { m_AgentID = std::move(id); }

    // ---- IDecoyObject ----
    Engine::Transform* Transform() const override;
    const Game::Utils::FloatRange& Distance() const override { return m_Distnace; }

    // ---- IGameplayObject ----
    bool IsInitialized() const override { return m_Director.Get() != nullptr; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    void Reset() override {}

private:
    Game::Utils::FloatRange m_Distnace;
    /// Settings identifier of the enemies it charms.
    std::string m_AgentID;
    Engine::Ref<GameplayDirector> m_Director;
    float m_ScanTime = 0;
};

} // namespace Game::Gameplay
