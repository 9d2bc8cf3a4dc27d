/*
 * Keeps the list of active advert placements and passes click-throughs to the placement service.
 * Enabling adds a placement to the list; disabling, destruction or the destructor removes it.
 */
#include "engine/services/AdPlacement.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/services/ServiceRegistry.h"

namespace Engine
{

NJ_REGISTER_TYPE(AdPlacement, "Engine.AdPlacement");

namespace
{
std::vector<AdPlacement*>& Active()
{
    static std::vector<AdPlacement*> active;
    return active;
}
} // namespace

const std::vector<AdPlacement*>& AdPlacement::ActivePlacements() { return Active(); }

void AdPlacement::OnEnable()
{
    auto& active = Active();
    if (std::find(active.begin(), active.end(), this) == active.end()) active.push_back(this);
}

// Erasing a pointer that is not listed does nothing, so the three callers may run in any
// combination.
void AdPlacement::Leave() { std::erase(Active(), this); }

void AdPlacement::OnDisable() { Leave(); }
void AdPlacement::OnDestroyed() { Leave(); }
AdPlacement::~AdPlacement() { Leave(); }

bool AdPlacement::Interact()
{
    IAdPlacementService* service = ServiceRegistry::AdPlacements();
    if (!HasContent() || !service) return false;
    service->OpenClickThrough(*this);
    return true;
}

bool AdPlacement::Touch() { return m_HandlesClicks && Interact(); }

void AdPlacement::SetContentState(EAdContentState state)
{
    if (state == m_ContentState) return;
    // Stored before listeners are called, so they already see the new state. Setting the same
    // state again notifies nobody.
    m_ContentState = state;
    if (state == EAdContentState::Loaded)
        ContentLoaded.Invoke(*this);
    else if (state == EAdContentState::Failed)
        ContentFailed.Invoke(*this);
}

} // namespace Engine
