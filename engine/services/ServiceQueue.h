#pragma once
// Delayed work of a local service back-end, run on the main loop as the frames go by.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine
{

class ServiceQueue
{
public:
    /// Runs `job` at the first `Update` after `delaySeconds` have passed; a delay of 0 means the next
    /// `Update`, never inside `Post`, so results always come back later, as from a remote service.
    void Post(float delaySeconds, std::function<void()> job);
    /// Counts down by `dt` seconds and runs the jobs that are due, earliest first, then in posting order.
    /// Jobs posted by running jobs wait for a later `Update`.
    void Update(float dt);
    size_t Pending() const { return m_Jobs.size(); }
    void Clear() { m_Jobs.clear(); }

private:
    struct Job
    {
        double Remaining = 0;
        uint64_t Order = 0;
        std::function<void()> Run;
    };
    std::vector<Job> m_Jobs;
    uint64_t m_NextOrder = 0;
};

} // namespace Engine
