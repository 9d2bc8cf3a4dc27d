#pragma once
// The engine's online-services layer, started once, asynchronously, before anything online is used.
#include <functional>
#include <vector>

#include "engine/services/ServiceQueue.h"

namespace Engine
{

enum class EOnlineServicesState : int
{
    NotStarted = 0,
    Starting = 1,
    Started = 2,
    Failed = 3
};
const char* OnlineServicesStateName(EOnlineServicesState state);

class IOnlineServices
{
public:
    virtual ~IOnlineServices() = default;
    /// Starts the layer unless it is starting or started; `onDone` (may be empty) gets whether it started,
    /// later, also when it had already finished.
    virtual void StartAsync(std::function<void(bool)> onDone) = 0;
    virtual EOnlineServicesState State() const = 0;
    bool IsStarted() const { return State() == EOnlineServicesState::Started; }
    /// Started or failed: nothing more will happen until the next `StartAsync`.
    bool IsFinished() const
    {
        return State() == EOnlineServicesState::Started || State() == EOnlineServicesState::Failed;
    }
};

class LocalOnlineServices : public IOnlineServices
{
public:
    void StartAsync(std::function<void(bool)> onDone) override;
    EOnlineServicesState State() const override { return m_State; }
    void Update(float dt) { m_Queue.Update(dt); }

    /// Seconds a start takes (0: the next Update).
    void SetLatency(float seconds) { m_Latency = seconds; }
    /// While set, starts end Failed; a later `StartAsync` tries again.
    void SetStartFails(bool fails) { m_StartFails = fails; }
    int StartRequests() const { return m_StartRequests; }

private:
    ServiceQueue m_Queue;
    float m_Latency = 0.1f;
    bool m_StartFails = false;
    EOnlineServicesState m_State = EOnlineServicesState::NotStarted;
    std::vector<std::function<void(bool)>> m_Waiting;
    int m_StartRequests = 0;
};

} // namespace Engine
