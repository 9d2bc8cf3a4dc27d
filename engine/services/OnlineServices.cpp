/*
 * Simulates starting online services: StartAsync moves the state to Starting, and a queued
 * callback later settles it and answers everyone waiting.
 */
#include "engine/services/OnlineServices.h"

namespace Engine
{

const char* OnlineServicesStateName(EOnlineServicesState state)
{
    switch (state)
    {
    case EOnlineServicesState::NotStarted:
        return "NotStarted";
    case EOnlineServicesState::Starting:
        return "Starting";
    case EOnlineServicesState::Started:
        return "Started";
    case EOnlineServicesState::Failed:
        return "Failed";
    }
    return "Unknown";
}

void LocalOnlineServices::StartAsync(std::function<void(bool)> onDone)
{
    if (m_State == EOnlineServicesState::Started)
    {
        // Answered through the queue here too, like a real start, instead of from inside the call.
        if (onDone) m_Queue.Post(0, [onDone] { onDone(true); });
        return;
    }
    if (onDone) m_Waiting.push_back(std::move(onDone));
    // Calls made while starting join the running attempt: three of them raise m_StartRequests by
    // one and all get its result.
    if (m_State == EOnlineServicesState::Starting) return;
    m_State = EOnlineServicesState::Starting;
    ++m_StartRequests;
    m_Queue.Post(m_Latency,
                 [this]
                 {
                     m_State = m_StartFails ? EOnlineServicesState::Failed : EOnlineServicesState::Started;
                     std::vector<std::function<void(bool)>> waiting;
                     // Swapped out first, so a callback that calls StartAsync again after a
                     // failure joins a new list, not the one being walked.
                     waiting.swap(m_Waiting);
                     const bool started = m_State == EOnlineServicesState::Started;
                     for (auto& w : waiting)
                         w(started);
                 });
}

} // namespace Engine
