#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(InteractiveObject, "Game.Gameplay.InteractiveObject", GameplayObject);

void InteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_ActivationItems);
    NJ_FIELD(v, m_HUDAnchor);
    NJ_FIELD(v, m_DistanceOverride);
    NJ_FIELD(v, m_IgnoreWhenBlocked);
    NJ_FIELD(v, m_BlockingItem);
}

void InteractiveObject::UpdateInteraction(float dt)
{
    if (!IsInitialized() || !GetSceneObject()->ActiveInHierarchy()) return;
    OnUpdateInteraction(dt);
}

void InteractiveObject::Interact(Agent* agent)
{
    if (m_IsFinished || !OnCanInteract(agent)) return;
    OnInteraction(agent);
}

bool InteractiveObject::IsBlockingItem(const Game::Settings::ItemSettings* settings) const
{
    return settings && !m_IsFinished && !m_BlockingItem.empty() && m_BlockingItem == settings->ID();
}

Engine::Transform* InteractiveObject::GetPosition(GUI::ERadarItemType) const
{
    if (Engine::SceneObject* anchor = m_HUDAnchor.Get()) return &anchor->GetTransform();
    Engine::SceneObject* o = GetSceneObject();
    return o ? &o->GetTransform() : nullptr;
}

// Stand-in until the world objects' own use comes: the use itself, for the agent.
void InteractiveObject::RemoteInteraction(Agent* agent) { Interact(agent); }

} // namespace Game::Gameplay
