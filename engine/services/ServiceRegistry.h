#pragma once
// Where the game finds the services of the process. The host (or a test) installs the back-ends; an
// entry that was never installed is null. The registry does not own them.
namespace Engine
{

class ICloudSavedGames;
class IAnalyticsService;
class IAdvertService;
class IAdPlacementService;
class IOnlineServices;

class ServiceRegistry
{
public:
    static ICloudSavedGames* CloudSavedGames();
    static IAnalyticsService* Analytics();
    static IAdvertService* Adverts();
    static IAdPlacementService* AdPlacements();
    static IOnlineServices* OnlineServices();

    static void SetCloudSavedGames(ICloudSavedGames* service);
    static void SetAnalytics(IAnalyticsService* service);
    static void SetAdverts(IAdvertService* service);
    static void SetAdPlacements(IAdPlacementService* service);
    static void SetOnlineServices(IOnlineServices* service);
    /// Empties every entry.
    static void Clear();
};

} // namespace Engine
