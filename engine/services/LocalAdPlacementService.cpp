/*
 * Moves active placements from None through Loading to Loaded or Failed, driven by `Update`.
 * Nothing loads until the start posted by `Initialize` has run from the queue.
 */
#include "engine/services/LocalAdPlacementService.h"

#include <algorithm>

namespace Engine
{

void LocalAdPlacementService::Initialize()
{
    ++m_InitializeRequests;
    if (m_Requested) return;
    m_Requested = true;
    m_Queue.Post(m_Latency, [this] { m_Initialized = true; });
}

void LocalAdPlacementService::OpenClickThrough(AdPlacement& placement)
{
    (void)placement;
    ++m_ClickThroughs;
}

void LocalAdPlacementService::Update(float dt)
{
    m_Queue.Update(dt);
    if (!m_Initialized) return;

    // A local list keeps the loop valid if a state change alters which placements are active.
    const std::vector<AdPlacement*> active = AdPlacement::ActivePlacements();
    for (AdPlacement* p : active)
        if (p->ContentState() == EAdContentState::None)
        {
            p->SetContentState(EAdContentState::Loading);
            m_Loading.emplace_back(p, m_Latency);
        }

    std::vector<Ref<AdPlacement>> due;
    for (auto& [placement, remaining] : m_Loading)
    {
        AdPlacement* p = placement.Get();
        if (!p || !p->IsActiveAndEnabled()) continue;
        remaining -= dt;
        // The small tolerance absorbs rounding left by repeated subtraction. Loads added above are
        // counted down in the same call, so a latency of 0.1 ends in an update of 0.1.
        if (remaining <= 1e-6) due.push_back(placement);
    }
    std::erase_if(m_Loading, [&](const auto& entry)
                  { return !entry.first || std::find(due.begin(), due.end(), entry.first) != due.end(); });
    // Finished entries are already off the list, and each reference is read again because an
    // earlier state change may have destroyed a later placement.
    for (const Ref<AdPlacement>& r : due)
        if (AdPlacement* p = r.Get())
            p->SetContentState(m_ContentFails ? EAdContentState::Failed : EAdContentState::Loaded);
}

} // namespace Engine
