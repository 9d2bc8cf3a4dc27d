/*
 * Simulates the advert life cycle with delayed tasks in one queue, which `Update` drives. A task
 * judges its request when it runs, so a load needs the start to have taken effect by then, and a
 * show needs a finished load. A show that starts posts a second task for its end, and the showing
 * state between the two blocks other shows and lets clicks through. Listeners may be null or die
 * while a task waits; the state changes happen regardless and only the notice is skipped.
 */
#include "engine/services/LocalAdvertService.h"

#include <algorithm>
#include <cctype>

namespace Engine
{

namespace
{
// The empty test is needed because `all_of` is true for an empty range. Taking `unsigned char`
// matters, as `isdigit` is undefined for negative values other than EOF.
bool IsValidGameId(const std::string& id)
{
    return !id.empty() &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
} // namespace

template <class L> LocalAdvertService::Held<L>::Held(L* listener) : m_Listener(listener)
{
    if (listener) m_Life = listener->Life();
}

// An empty `weak_ptr` counts as expired, so a null listener, a default `Held` and a destroyed
// listener all read as null here.
template <class L> L* LocalAdvertService::Held<L>::Get() const
{
    return m_Life.expired() ? nullptr : m_Listener;
}

void LocalAdvertService::Update(float dt) { m_Queue.Update(dt); }

void LocalAdvertService::Initialize(const std::string& gameId, bool testMode,
                                    IAdInitializationListener* listener)
{
    // Repeated calls are not merged: each queues its own task, and the last one to succeed sets
    // the game id and test mode. A later failure does not undo an earlier start.
    ++m_InitializeRequests;
    m_Queue.Post(m_Latency,
                 [this, gameId, testMode, held = Held<IAdInitializationListener>(listener)]
                 {
                     IAdInitializationListener* listener = held.Get();
                     if (!IsValidGameId(gameId))
                     {
                         if (listener)
                             listener->OnInitializationFailed(EAdInitializationError::InvalidGameId,
                                                              "Invalid game identifier '" + gameId + "'");
                         return;
                     }
                     // The switch is read when the task is due, so a change made during the
                     // latency still counts.
                     if (m_InitializationFails)
                     {
                         if (listener)
                             listener->OnInitializationFailed(EAdInitializationError::Internal,
                                                              "Initialization failed");
                         return;
                     }
                     // The state is set before the notice, so a listener that queries the service
                     // from it finds it started.
                     m_Initialized = true;
                     m_GameId = gameId;
                     m_TestMode = testMode;
                     if (listener) listener->OnInitializationComplete();
                 });
}

void LocalAdvertService::Load(const std::string& placementId, IAdLoadListener* listener)
{
    ++m_LoadRequests;
    m_Queue.Post(
        m_Latency,
        [this, placementId, held = Held<IAdLoadListener>(listener)]
        {
            IAdLoadListener* listener = held.Get();
            if (!m_Initialized)
            {
                if (listener)
                    listener->OnAdFailedToLoad(placementId, EAdLoadError::NotInitialized, "Not initialized");
                return;
            }
            if (placementId.empty())
            {
                if (listener)
                    listener->OnAdFailedToLoad(placementId, EAdLoadError::InvalidPlacement, "No placement");
                return;
            }
            if (m_LoadFails)
            {
                if (listener) listener->OnAdFailedToLoad(placementId, EAdLoadError::NoFill, "No fill");
                return;
            }
            // This is a set, so loading a placement twice before showing it still pays for one
            // show only.
            m_Loaded.insert(placementId);
            if (listener) listener->OnAdLoaded(placementId);
        });
}

void LocalAdvertService::Show(const std::string& placementId, IAdShowListener* listener)
{
    m_Queue.Post(m_Latency,
                 [this, placementId, held = Held<IAdShowListener>(listener)]
                 {
                     IAdShowListener* listener = held.Get();
                     auto fail = [&](EAdShowError error, const char* message)
                     {
                         if (listener) listener->OnShowFailure(placementId, error, message);
                     };
                     // The order of these checks decides which error is reported: during another
                     // show, a placement that is not loaded gets AlreadyShowing, not NotReady.
                     // None of the three uses up a load.
                     if (!m_Initialized) return fail(EAdShowError::NotInitialized, "Not initialized");
                     if (m_Showing) return fail(EAdShowError::AlreadyShowing, "Another video is showing");
                     if (!m_Loaded.count(placementId))
                         return fail(EAdShowError::NotReady, "Placement not loaded");
                     // The load is spent before the outcome is looked at, so a show that ends in
                     // PlayerError also needs a new load before the next try.
                     m_Loaded.erase(placementId);
                     if (m_ShowOutcome == EAdShowOutcome::Failed)
                         return fail(EAdShowError::PlayerError, "Video could not play");
                     // The showing state is complete before the start notice, so a `Click` made
                     // from that notice already reaches this listener.
                     m_Showing = true;
                     m_ShowingPlacement = placementId;
                     m_ShowingListener = held;
                     ++m_ShowsStarted;
                     if (listener) listener->OnShowStart(placementId);
                     // The ending is fixed here, after the start notice: an outcome set from that
                     // notice still applies, one set later affects only the following shows.
                     const EAdShowCompletion completion =
                         m_ShowOutcome == EAdShowOutcome::Skipped   ? EAdShowCompletion::Skipped
                         : m_ShowOutcome == EAdShowOutcome::Unknown ? EAdShowCompletion::Unknown
                                                                    : EAdShowCompletion::Completed;
                     // Play time is counted on top of the latency: with 0.1 and 1.0 seconds,
                     // completion falls due about 1.1 seconds after the `Show` call.
                     m_Queue.Post(m_VideoLength,
                                  [this, placementId, held, completion]
                                  {
                                      // The state is cleared before the notice, so the listener
                                      // sees no show running. The notice uses the captured
                                      // placement name because the member is empty by then.
                                      m_Showing = false;
                                      m_ShowingListener = {};
                                      m_ShowingPlacement.clear();
                                      if (IAdShowListener* listener = held.Get())
                                          listener->OnShowComplete(placementId, completion);
                                  });
                 });
}

bool LocalAdvertService::Click()
{
    if (!m_Showing) return false;
    // The result tells whether a video is showing, so it is true even when no listener is left to
    // notify.
    if (IAdShowListener* listener = m_ShowingListener.Get()) listener->OnShowClick(m_ShowingPlacement);
    return true;
}

} // namespace Engine
