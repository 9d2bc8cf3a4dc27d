/*
 * Static calls reach one lazily made instance, which owns the providers and tries them in list
 * order. Initialize starts the providers, and the success callback then requests their first
 * adverts. Showing uses the first provider that is both initialized and loaded. The ad-free flag
 * is held here and copied to the providers, so it should be changed through SetAdsRemoved.
 */
#include "game/Marketing/AdsManager.h"

#include "game/Analytics/AnalyticsManager.h"
#include "game/Marketing/VideoAdsProvider.h"

namespace Game::Marketing
{

std::unique_ptr<AdsManager>& AdsManager::Slot()
{
    static std::unique_ptr<AdsManager> instance;
    return instance;
}

AdsManager& AdsManager::Instance()
{
    auto& slot = Slot();
    // After Shutdown the next static call builds a fresh instance, with the ad-free flag back at
    // false until it is set again.
    if (!slot) slot.reset(new AdsManager());
    return *slot;
}

void AdsManager::Shutdown() { Slot().reset(); }

AdsManager::AdsManager()
{
    auto provider = std::make_unique<VideoAdsProvider>();
    // The raw pointer is taken before ownership moves into the list. It stays valid because moving
    // a unique_ptr does not move the object, and it lives as long as the list entry.
    m_VideoAdsProvider = provider.get();
    m_AdsProviders.push_back(std::move(provider));
}

VideoAdsProvider& AdsManager::VideoProvider() { return *Instance().m_VideoAdsProvider; }

void AdsManager::Initialize(bool adsRemoved)
{
    AdsManager& self = Instance();
    // The flag is set before the providers start, because the success callback reads it to decide
    // whether to load an interstitial.
    self.IsAdsRemoved = adsRemoved;
    for (auto& provider : self.m_AdsProviders)
        provider->Initialize(&AdsManager::OnAdsProviderInitialized,
                             &AdsManager::OnAdsProviderInitializationFailed, adsRemoved, false);
}

bool AdsManager::IsRewardedVideoAvailable()
{
    for (auto& provider : Instance().m_AdsProviders)
        if (provider->IsRewardedAdLoaded()) return true;
    return false;
}

bool AdsManager::ShowRewardedVideo(ERewardedVideoReason reason, std::function<void(EAdResult)> onResult)
{
    for (auto& provider : Instance().m_AdsProviders)
    {
        if (!provider->IsInitialized() || !provider->IsRewardedAdLoaded()) continue;
        // The callback is moved away, so the loop has to end after this provider. When no provider
        // qualifies, the function returns false and onResult is never called.
        provider->ShowRewardedAd(std::move(onResult));
        Analytics::AnalyticsManager::Instance().AdsEvent(Analytics::EAdsEvent::RewardedVideo, reason);
        return true;
    }
    return false;
}

bool AdsManager::IsInterstitialAdAvailable()
{
    for (auto& provider : Instance().m_AdsProviders)
        if (provider->IsInterstitialAdLoaded()) return true;
    return false;
}

bool AdsManager::ShowInterstitialAd()
{
    for (auto& provider : Instance().m_AdsProviders)
    {
        if (!provider->IsInitialized() || !provider->IsInterstitialAdLoaded()) continue;
        provider->ShowInterstitialAd();
        return true;
    }
    return false;
}

void AdsManager::SetAdsRemoved(bool removed)
{
    AdsManager& self = Instance();
    self.IsAdsRemoved = removed;
    for (auto& provider : self.m_AdsProviders)
        provider->AdsRemoved = removed;
}

bool AdsManager::GetIsAdsRemoved() { return Instance().IsAdsRemoved; }

void AdsManager::OnAdsProviderInitialized(AdsProvider* provider)
{
    if (!provider) return;
    provider->LoadRewardedAd();
    // Rewarded videos are loaded even for ad-free players; only the interstitial is held back.
    if (!Instance().IsAdsRemoved) provider->LoadInterstitialAd();
}

void AdsManager::OnAdsProviderInitializationFailed(AdsProvider*) {}

} // namespace Game::Marketing
