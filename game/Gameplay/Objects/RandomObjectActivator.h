#pragma once
// Picks one of several alternative objects of a level at random when the mission is set up and shows
// only that one; a lost life keeps the pick.
#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/GameplayObject.h"

namespace Game::Gameplay
{

class RandomObjectActivator : public GameplayObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void OnInitialize() override;

private:
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_Objects;
};

} // namespace Game::Gameplay
