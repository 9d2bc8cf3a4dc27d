/*
 * Connects the zones to their box trigger and to the column above them, and lets the column switch
 * the triggers on and off.
 */
#include "game/Gameplay/LockItems/LockZone.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/Gameplay/LockItems/LockColumn.h"

namespace Game::Gameplay::LockItems
{

NJ_REGISTER_TYPE(LockZone, "Game.Gameplay.LockItems.LockZone", Engine::Component);
NJ_REGISTER_TYPE(StartZone, "Game.Gameplay.LockItems.StartZone", LockZone);
NJ_REGISTER_TYPE(UnlockZone, "Game.Gameplay.LockItems.UnlockZone", LockZone);

// Can be called repeatedly, since each call replaces both references with a fresh lookup.
void LockZone::FindParts()
{
    m_BoxCollider.Reset(GetSceneObject()->GetComponent<Engine::BoxCollider>());
    m_LockColumn.Reset(GetSceneObject()->GetComponentInParent<LockItems::LockColumn>(true));
}

void LockZone::Active()
{
    // A zone without a box is left alone, and Deactive does the same.
    if (auto* box = m_BoxCollider.Get()) box->SetEnabled(true);
}

void LockZone::Deactive()
{
    if (auto* box = m_BoxCollider.Get()) box->SetEnabled(false);
}

void UnlockZone::OnStart()
{
    m_ColumnParent.Reset(GetSceneObject()->GetComponentInParent<LockItems::LockColumn>(true));
}

LockItems::LockColumn* UnlockZone::ColumnParent()
{
    // Covers a call made before OnStart has run, or a column that wasn't found then.
    if (!m_ColumnParent.Get())
        m_ColumnParent.Reset(GetSceneObject()->GetComponentInParent<LockItems::LockColumn>(true));
    return m_ColumnParent.Get();
}

bool UnlockZone::IsLast()
{
    LockItems::LockColumn* column = ColumnParent();
    // A zone without a column counts as not last.
    return column && column->IsLast();
}

} // namespace Game::Gameplay::LockItems
