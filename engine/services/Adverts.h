#pragma once
// The rewarded-video advertising service: initialise with the app's game identifier and a test-mode flag,
// load a placement, show a loaded placement. Notices reach listeners later, on the main loop; a listener
// must outlive the requests it was given to.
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

class IAdInitializationListener
{
public:
    virtual ~IAdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(EAdInitializationError error, const std::string& message) = 0;
};

class IAdLoadListener
{
public:
    virtual ~IAdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, EAdLoadError error,
                                  const std::string& message) = 0;
};

class IAdShowListener
{
public:
    virtual ~IAdShowListener() = default;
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
