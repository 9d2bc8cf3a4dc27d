#pragma once
// Rewarded videos without a network: loads and shows succeed or fail as the host or a test sets, after a
// latency, and a shown video "plays" for a set length before its completion notice.
#include <memory>
#include <set>

#include "engine/services/Adverts.h"
#include "engine/services/ServiceQueue.h"

namespace Engine
{

/// How the next shows end.
enum class EAdShowOutcome : int
{
    Completed = 0,
    Skipped = 1,
    Unknown = 2,
    /// The player fails to play it: a show failure instead of a start.
    Failed = 3
};

class LocalAdvertService : public IAdvertService
{
public:
    void Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener) override;
    bool IsInitialized() const override { return m_Initialized; }
    void Load(const std::string& placementId, IAdLoadListener* listener) override;
    void Show(const std::string& placementId, IAdShowListener* listener) override;

    /// Counts latency and play time down by `dt` real seconds and delivers the notices that are due.
    void Update(float dt);

    // Controls for the host and tests.
    /// Seconds from a request to its notice (0: the next Update).
    void SetLatency(float seconds) { m_Latency = seconds; }
    /// Seconds from a show's start notice to its completion notice.
    void SetVideoLength(float seconds) { m_VideoLength = seconds; }
    void SetInitializationFails(bool fails) { m_InitializationFails = fails; }
    /// Loads end with NoFill while set.
    void SetLoadFails(bool fails) { m_LoadFails = fails; }
    void SetShowOutcome(EAdShowOutcome outcome) { m_ShowOutcome = outcome; }
    /// A click on the video being shown: its listener gets a click notice. False when nothing is showing.
    bool Click();

    bool IsTestMode() const { return m_TestMode; }
    const std::string& GameId() const { return m_GameId; }
    bool IsLoaded(const std::string& placementId) const { return m_Loaded.count(placementId) != 0; }
    bool IsShowing() const { return m_Showing; }
    int InitializeRequests() const { return m_InitializeRequests; }
    int LoadRequests() const { return m_LoadRequests; }
    /// Shows that started playing.
    int ShowsStarted() const { return m_ShowsStarted; }

private:
    /// A listener as a queued notice keeps it: read as null once the listener is destroyed.
    template <class L> class Held
    {
    public:
        Held() = default;
        explicit Held(L* listener);
        L* Get() const;

    private:
        L* m_Listener = nullptr;
        std::weak_ptr<const void> m_Life;
    };

    ServiceQueue m_Queue;
    float m_Latency = 0.1f;
    float m_VideoLength = 1.0f;
    bool m_InitializationFails = false;
    bool m_LoadFails = false;
    EAdShowOutcome m_ShowOutcome = EAdShowOutcome::Completed;
    bool m_Initialized = false;
    bool m_TestMode = false;
    std::string m_GameId;
    std::set<std::string> m_Loaded;
    bool m_Showing = false;
    std::string m_ShowingPlacement;
    Held<IAdShowListener> m_ShowingListener;
    int m_InitializeRequests = 0;
    int m_LoadRequests = 0;
    int m_ShowsStarted = 0;
};

} // namespace Engine
