#pragma once
// A mission goal placed under the objectives manager. This is the part the path guide reads: whether
// the guide leads to the objective, and to which point.
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay::Objectives
{

class GameplayObjective : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override
    {
        BaseBehaviour::Reflect(v);
        NJ_FIELD(v, m_EnablePathNavigation);
        NJ_FIELD(v, m_PathNavigationTarget);
    }

    bool EnablePathNavigation() const { return m_EnablePathNavigation; }
    /// The path guide's target, or null for the objective itself.
    Engine::SceneObject* PathNavigationTarget() const { return m_PathNavigationTarget.Get(); }

protected:
    bool m_EnablePathNavigation = false;
    Engine::ObjectRef<Engine::SceneObject> m_PathNavigationTarget;
};

} // namespace Game::Gameplay::Objectives
