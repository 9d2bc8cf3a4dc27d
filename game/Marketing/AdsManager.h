#pragma once
// The process-wide facade over the advert providers: availability, showing rewarded videos with a
// result callback, and the ad-free flag. Everything is static; the instance is made on first use.
#include <functional>
#include <memory>
#include <vector>

#include "game/Marketing/AdsProvider.h"
#include "game/Marketing/AdsTypes.h"

namespace Game::Marketing
{

class VideoAdsProvider;

class AdsManager
{
public:
    static void Initialize(bool adsRemoved);
    static bool IsRewardedVideoAvailable();
    /// Shows the first loaded rewarded video; the result arrives later. False when none is loaded.
    static bool ShowRewardedVideo(ERewardedVideoReason reason, std::function<void(EAdResult)> onResult);
    static bool IsInterstitialAdAvailable();
    static bool ShowInterstitialAd();
    static void SetAdsRemoved(bool removed);
    static bool GetIsAdsRemoved();

    static VideoAdsProvider& VideoProvider();
    /// Drops the instance and its provider (a new process, for tests).
    static void Shutdown();

    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

private:
    AdsManager();
    static AdsManager& Instance();
    static std::unique_ptr<AdsManager>& Slot();
    static void OnAdsProviderInitialized(AdsProvider* provider);
    static void OnAdsProviderInitializationFailed(AdsProvider* provider);

    bool IsAdsRemoved = false;
    VideoAdsProvider* m_VideoAdsProvider = nullptr;
    std::vector<std::unique_ptr<AdsProvider>> m_AdsProviders;
};

} // namespace Game::Marketing
