#pragma once
// Objects of the level switched off when the mission is set up; nothing is destroyed.
#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class DestroyObjects : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void DeactivateObjects();

private:
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ToDestroy;
};

} // namespace Game::Gameplay
