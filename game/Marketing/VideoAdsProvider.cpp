/*
 * Tracks placements in two lists, loading and loaded, which load requests, service notices and
 * shows keep up to date. Initialisation must succeed before the base class lets a load or show
 * through. A show's outcome comes back through a listener; a rewarded one then waits a frame in a
 * routine before the caller hears it. A finished advert starts the next load, which closes the
 * loop.
 */
#include "game/Marketing/VideoAdsProvider.h"

#include <algorithm>

#include "engine/services/ServiceRegistry.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Misc/Routines.h"

namespace Game::Marketing
{

namespace
{
bool Contains(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}
void Remove(std::vector<std::string>& list, const std::string& id)
{
    auto it = std::find(list.begin(), list.end(), id);
    // An absent identifier is no error. Erasing one match is enough, as both lists are kept free
    // of duplicates.
    if (it != list.end()) list.erase(it);
}
} // namespace

void VideoAdsProvider::AdListener::OnShowFailure(const std::string& placementId, Engine::EAdShowError,
                                                 const std::string&)
{
    // The callback is moved out and cleared before it runs, so a second notice for the same show
    // does nothing and the callback may set a new Result.
    auto result = std::move(Result);
    Result = nullptr;
    if (result) result(placementId, EAdResult::Failed);
}

void VideoAdsProvider::AdListener::OnShowComplete(const std::string& placementId,
                                                  Engine::EAdShowCompletion completion)
{
    // A completion that is neither skipped nor completed becomes Unknown, which does not start a
    // reload.
    const EAdResult value = completion == Engine::EAdShowCompletion::Skipped     ? EAdResult::Skipped
                            : completion == Engine::EAdShowCompletion::Completed ? EAdResult::Finished
                                                                                 : EAdResult::Unknown;
    auto result = std::move(Result);
    Result = nullptr;
    if (result) result(placementId, value);
}

VideoAdsProvider::VideoAdsProvider()
{
    m_Loaded.reserve(8);
    m_Loading.reserve(4);
}

VideoAdsProvider::~VideoAdsProvider()
{
    // A waiting routine uses this provider when it resumes, so it must be stopped before the
    // members go.
    for (Engine::RoutineHandle& handle : m_Pending)
        Routines::Stop(handle);
}

std::string VideoAdsProvider::GameID() const { return ServiceSettings::Get().GameID; }

void VideoAdsProvider::OnInitialize(ProviderCallback onInitialized, ProviderCallback onInitializationFailed,
                                    bool, bool isTestMode)
{
    // Stored before the service is called, so they are ready even if it answers during the call.
    m_OnInitialized = std::move(onInitialized);
    m_OnInitializationFailed = std::move(onInitializationFailed);
    if (Engine::IAdvertService* service = Engine::ServiceRegistry::Adverts())
        service->Initialize(GameID(), isTestMode, this);
}

void VideoAdsProvider::OnInitializationComplete()
{
    // Set before the callback, so that the callback can already load adverts.
    m_IsInitialized = true;
    if (m_OnInitialized) m_OnInitialized(this);
}

void VideoAdsProvider::OnInitializationFailed(Engine::EAdInitializationError, const std::string&)
{
    m_IsInitialized = false;
    if (m_OnInitializationFailed) m_OnInitializationFailed(this);
}

bool VideoAdsProvider::OnIsAdLoaded(const std::string& placementID) const
{
    return Contains(m_Loaded, placementID);
}

void VideoAdsProvider::OnLoadAd(const std::string& placementID)
{
    if (Contains(m_Loading, placementID)) return;
    Engine::IAdvertService* service = Engine::ServiceRegistry::Adverts();
    if (!service) return;
    // Listed only once a service exists, and before Load: a notice given during the call can then
    // remove the entry, which would otherwise stay and block later loads.
    m_Loading.push_back(placementID);
    service->Load(placementID, this);
}

void VideoAdsProvider::OnAdLoaded(const std::string& placementId)
{
    Remove(m_Loading, placementId);
    if (!Contains(m_Loaded, placementId)) m_Loaded.push_back(placementId);
}

void VideoAdsProvider::OnAdFailedToLoad(const std::string& placementId, Engine::EAdLoadError,
                                        const std::string&)
{
    // An earlier loaded entry is left alone, and no retry starts here.
    Remove(m_Loading, placementId);
}

void VideoAdsProvider::OnShowRewardedAd(const std::string& placementID, ResultCallback onResult)
{
    m_RewardedAdListener.Result = [this, onResult](const std::string& placement, EAdResult result)
    {
        // Drops handles of finished routines at each new result, so the list does not grow with
        // every advert.
        std::erase_if(m_Pending, [](const Engine::RoutineHandle& h) { return !h.IsRunning(); });
        m_Pending.push_back(Routines::Start(RewardedResultRoutine(placement, result, onResult)));
    };
    // Removed before showing, so the placement no longer counts as loaded while its video plays.
    Remove(m_Loaded, placementID);
    if (Engine::IAdvertService* service = Engine::ServiceRegistry::Adverts())
        service->Show(placementID, &m_RewardedAdListener);
}

// The arguments are taken by value because the routine outlives the notice that started it.
Engine::Routine VideoAdsProvider::RewardedResultRoutine(std::string placementID, EAdResult result,
                                                        ResultCallback onResult)
{
    co_await Engine::NextFrame{};
    // The reload is requested before the caller hears the result.
    OnRewardedAdCompleted(placementID, result);
    if (onResult) onResult(result);
}

void VideoAdsProvider::OnRewardedAdCompleted(const std::string& placementID, EAdResult result)
{
    if (result != EAdResult::Finished) return;
    Remove(m_Loaded, placementID);
    LoadRewardedAd();
}

void VideoAdsProvider::OnShowInterstitialAd(const std::string& placementID)
{
    m_InterstitialAdListener.Result = [this](const std::string& placement, EAdResult result)
    { OnInterstitialAdCompleted(placement, result); };
    if (Engine::IAdvertService* service = Engine::ServiceRegistry::Adverts())
        service->Show(placementID, &m_InterstitialAdListener);
}

void VideoAdsProvider::OnInterstitialAdCompleted(const std::string& placementID, EAdResult result)
{
    if (result != EAdResult::Finished) return;
    Remove(m_Loaded, placementID);
    // AdsRemoved is read when the advert ends, so setting it during the advert stops the next
    // load.
    if (!AdsRemoved) LoadInterstitialAd();
}

} // namespace Game::Marketing
