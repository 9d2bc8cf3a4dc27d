/*
 * Holds the parts of the saved-games service that need no back end: text for statuses and
 * requests, the check on names, and the step by which a conflict callback reports its choice. The
 * resolver writes that choice into state it shares with the service, which reads it after the
 * callback returns.
 */
#include "engine/services/CloudSavedGames.h"

namespace Engine
{

const char* SignInStatusName(ESignInStatus status)
{
    switch (status)
    {
    case ESignInStatus::Success:
        return "Success";
    case ESignInStatus::Canceled:
        return "Canceled";
    case ESignInStatus::NetworkError:
        return "NetworkError";
    case ESignInStatus::InternalError:
        return "InternalError";
    }
    return "Unknown";
}

const char* CloudRequestStatusName(ECloudRequestStatus status)
{
    switch (status)
    {
    case ECloudRequestStatus::Success:
        return "Success";
    case ECloudRequestStatus::Timeout:
        return "Timeout";
    case ECloudRequestStatus::InternalError:
        return "InternalError";
    case ECloudRequestStatus::AuthenticationError:
        return "AuthenticationError";
    case ECloudRequestStatus::BadInput:
        return "BadInput";
    }
    return "Unknown";
}

const char* CloudRequestName(ECloudRequest request)
{
    switch (request)
    {
    case ECloudRequest::SignIn:
        return "SignIn";
    case ECloudRequest::OpenManual:
        return "OpenManual";
    case ECloudRequest::OpenAutomatic:
        return "OpenAutomatic";
    case ECloudRequest::Read:
        return "Read";
    case ECloudRequest::Commit:
        return "Commit";
    case ECloudRequest::Delete:
        return "Delete";
    }
    return "Unknown";
}

// Until the state is closed a later call overrides an earlier one: choosing the base and then the
// remote leaves `Choice` at 2.
void ConflictResolver::ChooseMetadata(const SavedGameMetadata& chosen) const
{
    // Handle 0 is refused before the comparisons because a default `State` holds 0 for both
    // copies, so an unopened description would otherwise count as the base.
    if (!m_State || m_State->Closed || chosen.Handle == 0) return;
    if (chosen.Handle == m_State->BaseHandle)
        m_State->Choice = 1;
    else if (chosen.Handle == m_State->RemoteHandle)
        m_State->Choice = 2;
}

bool IsValidSavedGameName(const std::string& name)
{
    // The length is in bytes: 100 passes, 101 does not.
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
    {
        // Plain ranges keep the result independent of the locale; the bytes of an accented UTF-8
        // letter fall outside them and fail.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '.' || c == '_' || c == '~';
        if (!ok) return false;
    }
    return true;
}

} // namespace Engine
