#pragma once
// The placement service without a network: once started, every active placement gets content after a
// latency (or fails to, as the host or a test sets); click-throughs are counted.
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AdPlacement.h"
#include "engine/services/ServiceQueue.h"

namespace Engine
{

class LocalAdPlacementService : public IAdPlacementService
{
public:
    void SetCamera(SceneObject* camera) override { m_Camera = camera; }
    SceneObject* Camera() const override { return m_Camera.Get(); }
    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }
    void OpenClickThrough(AdPlacement& placement) override;

    /// Starts content loads for newly active placements and finishes those that are due.
    void Update(float dt);

    /// Seconds from `Initialize` to a started service, and from a placement's activation to its content.
    void SetLatency(float seconds) { m_Latency = seconds; }
    /// While set, content loads end Failed.
    void SetContentFails(bool fails) { m_ContentFails = fails; }
    /// The content of a loaded placement goes bad, as when a served advert expires.
    void FailContent(AdPlacement& placement) { placement.SetContentState(EAdContentState::Failed); }
    int InitializeRequests() const { return m_InitializeRequests; }
    int ClickThroughs() const { return m_ClickThroughs; }

private:
    ServiceQueue m_Queue;
    float m_Latency = 0.1f;
    bool m_ContentFails = false;
    bool m_Requested = false;
    bool m_Initialized = false;
    Ref<SceneObject> m_Camera;
    /// Placements waiting for content, with the seconds left; the wait pauses while they are inactive.
    std::vector<std::pair<Ref<AdPlacement>, double>> m_Loading;
    int m_InitializeRequests = 0;
    int m_ClickThroughs = 0;
};

} // namespace Engine
