#pragma once
// Switches an object and its counterparts together when the level's navigation changes (a passage
// opened or closed by a scene event): what one shows, the others hide.
#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class NavMeshObjectHelper : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Activates its own object (unless told to leave it) and deactivates the others.
    void Activate();
    /// Deactivates its own object (unless told to leave it) and activates the others.
    void Deactivate();

private:
    void Switch(bool active);

    bool m_IgnoreSelf = false;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ToDeactivate;
};

} // namespace Game::Gameplay
