/*
 * Stores how an off-mesh link is to be crossed and can wire the link's ends to two named child
 * objects.
 */
#include "game/Gameplay/Navigation/OffMeshLinkDescriptor.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(OffMeshLinkDescriptor, "Game.Gameplay.OffMeshLinkDescriptor", BaseBehaviour);

void OffMeshLinkDescriptor::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Type);
}

bool OffMeshLinkDescriptor::Configure()
{
    Engine::SceneObject* object = GetSceneObject();
    auto* link = GetComponent<Engine::OffMeshLink>();
    Engine::SceneObject* start = object->FindChild("Start");
    Engine::SceneObject* end = object->FindChild("End");
    // Tested before any change, so a failure leaves the children and the link untouched.
    if (!link || !start || !end) return false;
    // Start goes first: from X, End, Start this gives Start, End, X, while the reverse order would
    // end as Start, X, End.
    start->SetSiblingIndex(0);
    end->SetSiblingIndex(1);
    // The link's ends are points in the link object's local space.
    link->SetStartPoint(start->GetTransform().LocalPosition());
    link->SetEndPoint(end->GetTransform().LocalPosition());
    return true;
}

} // namespace Game::Gameplay
