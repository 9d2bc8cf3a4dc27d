/*
 * Spreads the break of one member to the others. Initialize collects the members and subscribes to
 * each; the first break reaches OnMemberBroken, which detaches from all of them, breaks the rest
 * with zero force and empties the list. The group then reacts to nothing more until Initialize
 * runs again.
 */
#include "game/Gameplay/Objects/BreakableGroup.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/BreakableObject.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(BreakableGroup, "Game.Gameplay.BreakableGroup", BaseBehaviour);

void BreakableGroup::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_DisableObstacle);
}

void BreakableGroup::Initialize(GameplayDirector* director)
{
    // Drops the subscriptions of an earlier call, or a member would report its break twice.
    Deinitialize();
    m_Director.Reset(director);
    m_Obstacle.Reset(GetComponent<Engine::NavMeshObstacle>());
    // The listeners hold a weak reference, because a member may outlive the group.
    Engine::Ref<BreakableGroup> self(this);
    for (BreakableObject* member : GetSceneObject()->GetComponentsInChildren<BreakableObject>(false))
    {
        const int id = member->AddBrokenListener([self](BreakableObject* broken) {
            if (BreakableGroup* group = self.Get()) group->OnMemberBroken(broken);
        });
        m_Objects.emplace_back(member, id);
    }
}

void BreakableGroup::Unsubscribe(size_t index)
{
    auto& [member, id] = m_Objects[index];
    if (BreakableObject* object = member.Get(); object && id != 0) object->RemoveBrokenListener(id);
    id = 0;
}

void BreakableGroup::Deinitialize()
{
    for (size_t i = 0; i < m_Objects.size(); ++i)
        Unsubscribe(i);
    m_Objects.clear();
}

void BreakableGroup::OnMemberBroken(BreakableObject* broken)
{
    // A snapshot: breaking a member calls back here, where the list is already unsubscribed.
    const auto members = m_Objects;
    // Detaching must come before breaking: with A, B and C, when A breaks, B and C then raise
    // their own break without calling back into this method.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        Unsubscribe(i);
    for (const auto& [member, id] : members)
    {
        BreakableObject* object = member.Get();
        if (object && object != broken && !object->IsBroken()) object->Break(Engine::Vector3::Zero());
    }
    if (Engine::NavMeshObstacle* obstacle = m_Obstacle.Get(); obstacle && m_DisableObstacle)
        obstacle->SetEnabled(false);
    m_Objects.clear();
}

} // namespace Game::Gameplay
