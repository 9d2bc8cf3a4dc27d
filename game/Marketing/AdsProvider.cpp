/*
 * Guards the provider hooks: the show and load methods here do nothing until m_IsInitialized is
 * set, then pass the matching placement identifier on.
 */
#include "game/Marketing/AdsProvider.h"

namespace Game::Marketing
{

void AdsProvider::Initialize(ProviderCallback onInitialized, ProviderCallback onInitializationFailed,
                             bool adsRemoved, bool isTestMode)
{
    AdsRemoved = adsRemoved;
    OnInitialize(std::move(onInitialized), std::move(onInitializationFailed), adsRemoved, isTestMode);
}

void AdsProvider::ShowRewardedAd(ResultCallback onResult)
{
    // Before initialisation onResult is dropped without a call, so a caller cannot count on an
    // answer.
    if (m_IsInitialized) OnShowRewardedAd(RewardedAdID(), std::move(onResult));
}

void AdsProvider::ShowInterstitialAd()
{
    if (m_IsInitialized) OnShowInterstitialAd(InterstitialAdID());
}

void AdsProvider::LoadRewardedAd()
{
    if (m_IsInitialized) OnLoadAd(RewardedAdID());
}

void AdsProvider::LoadInterstitialAd()
{
    if (m_IsInitialized) OnLoadAd(InterstitialAdID());
}

} // namespace Game::Marketing
