/*
 * Makes an advert surface usable like any other interactive object. Two subscriptions keep
 * m_IsAdLoaded in step with the surface's content, and IsUsable combines that flag with the block
 * switch and the rest time. Both the blocking type and the interaction check go through IsUsable,
 * so they agree on this object's own conditions. The subscriptions are dropped on
 * deinitialisation, on destruction and before a new initialisation.
 */
#include "game/Gameplay/InteractiveObjects/AdPlacementInteractiveObject.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AdPlacement.h"
#include "game/Agents/Player.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AdPlacementInteractiveObject, "Game.Gameplay.AdPlacementInteractiveObject", InteractiveObject);

AdPlacementInteractiveObject::~AdPlacementInteractiveObject() { Unsubscribe(); }

void AdPlacementInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_IsInteractionBlocked);
}

void AdPlacementInteractiveObject::OnInitialized()
{
    // Must precede the new lookup: the tokens belong to the placement held so far, and a second
    // initialisation would otherwise leave its handlers subscribed.
    Unsubscribe();
    m_Placement.Reset(GetComponent<Engine::AdPlacement>());
    Engine::AdPlacement* placement = m_Placement.Get();
    if (!placement) return;
    placement->SetHandlesClicks(false);
    // Content that arrived before the subscription counts.
    m_IsAdLoaded = placement->HasContent();
    // The handlers hold a Ref and not a bare this, so an event that arrives after the object is
    // gone finds null and does nothing.
    const Engine::Ref<AdPlacementInteractiveObject> self(this);
    m_LoadedToken = placement->ContentLoaded.Subscribe([self](Engine::AdPlacement&) {
        if (AdPlacementInteractiveObject* o = self.Get()) o->m_IsAdLoaded = true;
    });
    m_FailedToken = placement->ContentFailed.Subscribe([self](Engine::AdPlacement&) {
        if (AdPlacementInteractiveObject* o = self.Get()) o->m_IsAdLoaded = false;
    });
}

void AdPlacementInteractiveObject::OnDeinitialized() { Unsubscribe(); }

void AdPlacementInteractiveObject::Unsubscribe()
{
    if (Engine::AdPlacement* placement = m_Placement.Get())
    {
        placement->ContentLoaded.Unsubscribe(m_LoadedToken);
        placement->ContentFailed.Unsubscribe(m_FailedToken);
    }
    // Cleared tokens let this run repeatedly, as it does when deinitialisation is followed by the
    // destructor.
    m_LoadedToken = 0;
    m_FailedToken = 0;
}

bool AdPlacementInteractiveObject::IsUsable() const
{
    return m_Placement.Get() && !m_IsInteractionBlocked && m_IsAdLoaded &&
           Engine::Time::TimeSinceLevelLoad() >= m_BlockInteractionTime;
}

EBlockingType AdPlacementInteractiveObject::OnGetBlockingType() const
{
    // A block reported by the base class wins; Script is given only when the base sees no obstacle
    // but the advert is not usable.
    const EBlockingType base = InteractiveObject::OnGetBlockingType();
    if (base != EBlockingType::None) return base;
    return IsUsable() ? EBlockingType::None : EBlockingType::Script;
}

bool AdPlacementInteractiveObject::OnCanInteract(Agent* agent)
{
    (void)agent;
    return IsUsable();
}

void AdPlacementInteractiveObject::OnInteraction(Agent* agent)
{
    if (Engine::AdPlacement* placement = m_Placement.Get()) placement->Interact();
    // A use at 10 s into the level makes the object usable again from 13 s. The field starts at 0,
    // so the first use needs no wait.
    m_BlockInteractionTime = Engine::Time::TimeSinceLevelLoad() + REST_TIME;
    // The HUD drops the interaction buttons; the player travels as himself, as every use sends him.
    if (auto* player = dynamic_cast<Player*>(agent))
        Messages::Send(MessageID::InteractiveObject::Leave, this, player);
    else
        Messages::Send(MessageID::InteractiveObject::Leave, this, agent);
}

} // namespace Game::Gameplay
