/*
 * Owns the local back-ends, publishes them in the ServiceRegistry and steps them together with the
 * runtime's frames. The constructor registers the services and joins the runtime, OnFrame feeds
 * real time to Update, and the destructor takes both registrations back.
 */
#include "engine/services/LocalServices.h"

#include "engine/core/Time.h"
#include "engine/services/ServiceRegistry.h"

namespace Engine
{

LocalServices::LocalServices(Runtime& runtime, const std::filesystem::path& dataFolder,
                             const std::filesystem::path& cloudFolder)
    : m_Runtime(runtime), m_Cloud(cloudFolder), m_Analytics(dataFolder)
{
    // The registry is given the addresses of members, so this object must stay in place while it
    // is installed.
    ServiceRegistry::SetCloudSavedGames(&m_Cloud);
    ServiceRegistry::SetAnalytics(&m_Analytics);
    ServiceRegistry::SetAdverts(&m_Adverts);
    ServiceRegistry::SetAdPlacements(&m_AdPlacements);
    ServiceRegistry::SetOnlineServices(&m_Online);
    m_Runtime.AddSystem(this);
}

LocalServices::~LocalServices()
{
    m_Runtime.RemoveSystem(this);
    // Each entry is cleared only if it still points here; another instance may have replaced it
    // since.
    if (ServiceRegistry::CloudSavedGames() == &m_Cloud) ServiceRegistry::SetCloudSavedGames(nullptr);
    if (ServiceRegistry::Analytics() == &m_Analytics) ServiceRegistry::SetAnalytics(nullptr);
    if (ServiceRegistry::Adverts() == &m_Adverts) ServiceRegistry::SetAdverts(nullptr);
    if (ServiceRegistry::AdPlacements() == &m_AdPlacements) ServiceRegistry::SetAdPlacements(nullptr);
    if (ServiceRegistry::OnlineServices() == &m_Online) ServiceRegistry::SetOnlineServices(nullptr);
}

void LocalServices::SetLatency(float seconds)
{
    m_Cloud.SetLatency(seconds);
    m_Analytics.SetLatency(seconds);
    m_Adverts.SetLatency(seconds);
    m_AdPlacements.SetLatency(seconds);
    m_Online.SetLatency(seconds);
}

void LocalServices::Update(float dt)
{
    m_Online.Update(dt);
    m_Analytics.Update(dt);
    m_Cloud.Update(dt);
    m_Adverts.Update(dt);
    m_AdPlacements.Update(dt);
}

void LocalServices::OnFrame(float dt)
{
    (void)dt; // scaled; the services run on real time
    // Scaled time would hold up pending results while the game is paused.
    Update(Time::UnscaledDeltaTime());
}

} // namespace Engine
