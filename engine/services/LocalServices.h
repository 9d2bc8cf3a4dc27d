#pragma once
// Every local back-end of the process in one place: made by the host (or a test) with the data folder
// and the folder that plays the cloud, installed in the ServiceRegistry, and stepped with the runtime's
// frames by real (unscaled) time, so latencies run on also while the game is paused.
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/services/LocalAdPlacementService.h"
#include "engine/services/LocalAdvertService.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/LocalCloudSavedGames.h"
#include "engine/services/OnlineServices.h"

namespace Engine
{

class LocalServices : public ISystem
{
public:
    LocalServices(Runtime& runtime, const std::filesystem::path& dataFolder,
                  const std::filesystem::path& cloudFolder);
    /// Leaves the runtime (which must still be alive) and empties the registry entries that still point here.
    ~LocalServices() override;
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    LocalCloudSavedGames& Cloud() { return m_Cloud; }
    LocalAnalyticsService& Analytics() { return m_Analytics; }
    LocalAdvertService& Adverts() { return m_Adverts; }
    LocalAdPlacementService& AdPlacements() { return m_AdPlacements; }
    LocalOnlineServices& Online() { return m_Online; }

    /// Sets the latency of every back-end.
    void SetLatency(float seconds);
    /// Steps every back-end by `dt` real seconds; the runtime calls it once a frame.
    void Update(float dt);

    void OnFrame(float dt) override;

private:
    Runtime& m_Runtime;
    LocalCloudSavedGames m_Cloud;
    LocalAnalyticsService m_Analytics;
    LocalAdvertService m_Adverts;
    LocalAdPlacementService m_AdPlacements;
    LocalOnlineServices m_Online;
};

} // namespace Engine
