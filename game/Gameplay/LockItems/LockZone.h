#pragma once
// The trigger volumes of a lock column that the pick meets: the start zone where it waits before the
// column, and the unlock zone whose contact opens the column.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine
{
class BoxCollider;
}

namespace Game::Gameplay::LockItems
{

class LockColumn;

class LockZone : public Engine::Component
{
public:
    void Awake() override { FindParts(); }
    /// Finds the zone's trigger and column; also done by the column, which may be built inactive.
    void FindParts();
    void OnFirstRun() override { OnStart(); }
    virtual void OnStart() {}

    /// Enables the box trigger.
    void Active();
    /// Disables the box trigger.
    void Deactive();
    Engine::BoxCollider* BoxCollider() const { return m_BoxCollider.Get(); }
    LockItems::LockColumn* LockColumn() const { return m_LockColumn.Get(); }

protected:
    Engine::Ref<Engine::BoxCollider> m_BoxCollider;
    Engine::Ref<LockItems::LockColumn> m_LockColumn;
};

class StartZone : public LockZone
{
};

class UnlockZone : public LockZone
{
public:
    void OnStart() override;
    /// The column among the zone's parents, looked up again when missing.
    LockItems::LockColumn* ColumnParent();
    bool IsLast();

private:
    Engine::Ref<LockItems::LockColumn> m_ColumnParent;
};

} // namespace Game::Gameplay::LockItems
