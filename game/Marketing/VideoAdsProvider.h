#pragma once
// The rewarded-video back-end over the platform's advertising service. The result of a shown video
// reaches the caller one frame after the service's notice, from a routine on the global runner.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/services/Adverts.h"
#include "game/Marketing/AdsProvider.h"

namespace Game::Marketing
{

class VideoAdsProvider : public AdsProvider,
                         public Engine::IAdInitializationListener,
                         public Engine::IAdLoadListener
{
public:
    /// Receives the service's show notices for one placement kind.
    class AdListener : public Engine::IAdShowListener
    {
    public:
        std::function<void(const std::string& placementID, EAdResult result)> Result;

        void OnShowFailure(const std::string& placementId, Engine::EAdShowError error,
                           const std::string& message) override;
        void OnShowStart(const std::string&) override {}
        void OnShowClick(const std::string&) override {}
        void OnShowComplete(const std::string& placementId, Engine::EAdShowCompletion completion) override;
    };

    static constexpr const char* REWARDED_AD_ID = "rewardedVideo";
    static constexpr const char* INTERSTITIAL_AD_ID = "video";

    VideoAdsProvider();
    ~VideoAdsProvider() override;

    /// The content's identifier (ServiceSettings).
    std::string GameID() const override;
    std::string RewardedAdID() const override { return REWARDED_AD_ID; }
    std::string InterstitialAdID() const override { return INTERSTITIAL_AD_ID; }

    const std::vector<std::string>& Loaded() const { return m_Loaded; }
    const std::vector<std::string>& Loading() const { return m_Loading; }

    // Notices of the service.
    void OnInitializationComplete() override;
    void OnInitializationFailed(Engine::EAdInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, Engine::EAdLoadError error,
                          const std::string& message) override;

protected:
    bool OnIsAdLoaded(const std::string& placementID) const override;
    void OnLoadAd(const std::string& placementID) override;
    void OnInitialize(ProviderCallback onInitialized, ProviderCallback onInitializationFailed,
                      bool adsRemoved, bool isTestMode) override;
    void OnShowInterstitialAd(const std::string& placementID) override;
    void OnShowRewardedAd(const std::string& placementID, ResultCallback onResult) override;
    void OnDeinitialize() override {}

private:
    void OnRewardedAdCompleted(const std::string& placementID, EAdResult result);
    void OnInterstitialAdCompleted(const std::string& placementID, EAdResult result);
    Engine::Routine RewardedResultRoutine(std::string placementID, EAdResult result, ResultCallback onResult);

    AdListener m_RewardedAdListener;
    AdListener m_InterstitialAdListener;
    std::vector<std::string> m_Loaded;
    std::vector<std::string> m_Loading;
    ProviderCallback m_OnInitialized;
    ProviderCallback m_OnInitializationFailed;
    /// Result routines still waiting for their frame; stopped if the provider goes first.
    std::vector<Engine::RoutineHandle> m_Pending;
};

} // namespace Game::Marketing
