/*
 * Counts delayed jobs down on the caller's thread: `Post` files each with a rising order number,
 * and `Update` splits off the due ones, sorts them and runs them.
 */
#include "engine/services/ServiceQueue.h"

#include <algorithm>

namespace Engine
{

namespace
{
// Absorbs the rounding of many small frame steps adding up to a latency.
constexpr double DUE_TOLERANCE = 1e-6;
} // namespace

void ServiceQueue::Post(float delaySeconds, std::function<void()> job)
{
    if (!job) return;
    m_Jobs.push_back(Job{std::max(0.0, static_cast<double>(delaySeconds)), m_NextOrder++, std::move(job)});
}

void ServiceQueue::Update(float dt)
{
    const double step = std::max(0.0, static_cast<double>(dt));
    std::vector<Job> due;
    std::vector<Job> waiting;
    for (Job& job : m_Jobs)
    {
        job.Remaining -= step;
        (job.Remaining <= DUE_TOLERANCE ? due : waiting).push_back(std::move(job));
    }
    // Done before a job runs, so that whatever it posts lands in `m_Jobs` and not in the list
    // being run.
    m_Jobs.swap(waiting);
    std::stable_sort(due.begin(), due.end(),
                     [](const Job& a, const Job& b)
                     {
                         // Overdue jobs are negative here: after a step of 0.5, delays of 0.3 and
                         // 0.1 stand at -0.2 and -0.4, so the 0.1 job goes first.
                         if (a.Remaining != b.Remaining) return a.Remaining < b.Remaining;
                         return a.Order < b.Order;
                     });
    for (Job& job : due)
        job.Run();
}

} // namespace Engine
