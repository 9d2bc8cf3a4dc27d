/*
 * Splits an advert back-end into public calls and protected hooks: the public side checks the
 * initialised flag and picks the placement, and a derived class does the service work. Initialize
 * comes first, and its outcome arrives through one of two callbacks.
 */
#pragma once
// Base of the advert back-ends the advert manager drives. Only an initialised provider loads or shows.
#include <functional>
#include <string>

#include "game/Marketing/AdsTypes.h"

namespace Game::Marketing
{

class AdsProvider
{
public:
    using ProviderCallback = std::function<void(AdsProvider*)>;
    using ResultCallback = std::function<void(EAdResult)>;

    AdsProvider() = default;
    virtual ~AdsProvider() = default;
    AdsProvider(const AdsProvider&) = delete;
    AdsProvider& operator=(const AdsProvider&) = delete;

    // Initialize stores this before it runs OnInitialize, so the hook can already read it; it
    // stays public and may change later.
    bool AdsRemoved = false;

    bool IsInitialized() const { return m_IsInitialized; }

    virtual std::string GameID() const = 0;
    virtual std::string RewardedAdID() const = 0;
    virtual std::string InterstitialAdID() const = 0;

    void Initialize(ProviderCallback onInitialized, ProviderCallback onInitializationFailed, bool adsRemoved,
                    bool isTestMode);
    void Deinitialize() { OnDeinitialize(); }
    // The flag is tested first, so OnIsAdLoaded is not asked before initialisation.
    bool IsRewardedAdLoaded() const { return m_IsInitialized && OnIsAdLoaded(RewardedAdID()); }
    bool IsInterstitialAdLoaded() const { return m_IsInitialized && OnIsAdLoaded(InterstitialAdID()); }
    void ShowRewardedAd(ResultCallback onResult);
    void ShowInterstitialAd();
    void LoadRewardedAd();
    void LoadInterstitialAd();

protected:
    virtual bool OnIsAdLoaded(const std::string& placementID) const = 0;
    virtual void OnLoadAd(const std::string& placementID) = 0;
    virtual void OnInitialize(ProviderCallback onInitialized, ProviderCallback onInitializationFailed,
                              bool adsRemoved, bool isTestMode) = 0;
    virtual void OnShowInterstitialAd(const std::string& placementID) = 0;
    virtual void OnShowRewardedAd(const std::string& placementID, ResultCallback onResult) = 0;
    virtual void OnDeinitialize() = 0;

    // The base only reads this; the derived class sets it when its service answers.
    bool m_IsInitialized = false;
};

} // namespace Game::Marketing
