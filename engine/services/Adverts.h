#pragma once
// The rewarded-video advertising service: initialise with the app's game identifier and a test-mode flag,
// load a placement, show a loaded placement. Notices reach listeners later, on the main loop; a notice whose
// listener was destroyed meanwhile is dropped.
#include <memory>
#include <string>

namespace Engine
{

enum class EAdInitializationError : int
{
    Internal = 0,
    InvalidGameId = 1
};

enum class EAdLoadError : int
{
    Internal = 0,
    NotInitialized = 1,
    InvalidPlacement = 2,
    NoFill = 3
};

enum class EAdShowError : int
{
    Internal = 0,
    NotInitialized = 1,
    NotReady = 2,
    AlreadyShowing = 3,
    PlayerError = 4
};

/// How a shown video ended.
enum class EAdShowCompletion : int
{
    Skipped = 0,
    Completed = 1,
    Unknown = 2
};
const char* AdShowCompletionName(EAdShowCompletion completion);

/// Base of the listeners: a liveness token the service holds weakly with each request, so a notice never
/// reaches a listener that is gone.
class AdListenerLife
{
public:
    AdListenerLife() = default;
    // A copy is a new listener with a life of its own.
    AdListenerLife(const AdListenerLife&) {}
    AdListenerLife& operator=(const AdListenerLife&) { return *this; }
    virtual ~AdListenerLife() = default;

    std::weak_ptr<const void> Life() const { return m_Life; }

private:
    std::shared_ptr<const void> m_Life = std::make_shared<int>(0);
};

class IAdInitializationListener : public AdListenerLife
{
public:
    ~IAdInitializationListener() override = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(EAdInitializationError error, const std::string& message) = 0;
};

class IAdLoadListener : public AdListenerLife
{
public:
    ~IAdLoadListener() override = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, EAdLoadError error,
                                  const std::string& message) = 0;
};

class IAdShowListener : public AdListenerLife
{
public:
    ~IAdShowListener() override = default;
    virtual void OnShowFailure(const std::string& placementId, EAdShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, EAdShowCompletion completion) = 0;
};

class IAdvertService
{
public:
    virtual ~IAdvertService() = default;
    /// May be asked again; each request ends with its own notice.
    virtual void Initialize(const std::string& gameId, bool testMode,
                            IAdInitializationListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Load(const std::string& placementId, IAdLoadListener* listener) = 0;
    /// Shows a loaded placement; showing uses the load up, so the next show needs a new load.
    virtual void Show(const std::string& placementId, IAdShowListener* listener) = 0;
};

} // namespace Engine
