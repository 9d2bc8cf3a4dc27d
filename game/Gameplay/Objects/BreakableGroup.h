#pragma once
// Breakables standing together (a stack of crates): one of them breaking breaks the others in the same
// frame, once, and may switch the group's navigation-mesh obstacle off so that guards walk through.
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Engine
{
class NavMeshObstacle;
}

namespace Game::Gameplay
{

class BreakableObject;

class BreakableGroup : public BaseBehaviour, public IGameplayObject
{
public:
    BreakableGroup() { m_Objects.reserve(2); }
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsInitialized() const override { return m_Director.Get() != nullptr; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    /// Takes the obstacle and the active breakables below, and listens to each one's break.
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override;
    void Reset() override {}

    size_t MemberCount() const { return m_Objects.size(); }
    Engine::NavMeshObstacle* Obstacle() const { return m_Obstacle.Get(); }

private:
    void OnMemberBroken(BreakableObject* broken);
    void Unsubscribe(size_t index);

    bool m_DisableObstacle = false;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<Engine::NavMeshObstacle> m_Obstacle;
    /// The members and the listener id each one gave.
    std::vector<std::pair<Engine::Ref<BreakableObject>, int>> m_Objects;
};

} // namespace Game::Gameplay
