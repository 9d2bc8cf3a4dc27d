/*
 * Keeps one process-wide set of plain service pointers, which the setters overwrite and the
 * getters hand out as they are, with no locking and no check for null.
 */
#include "engine/services/ServiceRegistry.h"

namespace Engine
{

namespace
{
struct Entries
{
    ICloudSavedGames* Cloud = nullptr;
    IAnalyticsService* Analytics = nullptr;
    IAdvertService* Adverts = nullptr;
    IAdPlacementService* AdPlacements = nullptr;
    IOnlineServices* Online = nullptr;
};
// The set is built on the first call, so a service may be installed even while other static
// objects are still being constructed.
Entries& E()
{
    static Entries entries;
    return entries;
}
} // namespace

ICloudSavedGames* ServiceRegistry::CloudSavedGames() { return E().Cloud; }
IAnalyticsService* ServiceRegistry::Analytics() { return E().Analytics; }
IAdvertService* ServiceRegistry::Adverts() { return E().Adverts; }
IAdPlacementService* ServiceRegistry::AdPlacements() { return E().AdPlacements; }
IOnlineServices* ServiceRegistry::OnlineServices() { return E().Online; }

void ServiceRegistry::SetCloudSavedGames(ICloudSavedGames* service) { E().Cloud = service; }
void ServiceRegistry::SetAnalytics(IAnalyticsService* service) { E().Analytics = service; }
void ServiceRegistry::SetAdverts(IAdvertService* service) { E().Adverts = service; }
void ServiceRegistry::SetAdPlacements(IAdPlacementService* service) { E().AdPlacements = service; }
void ServiceRegistry::SetOnlineServices(IOnlineServices* service) { E().Online = service; }
// Only the pointers go back to null; the services themselves are not destroyed.
void ServiceRegistry::Clear() { E() = Entries{}; }

} // namespace Engine
