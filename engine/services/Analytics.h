#pragma once
// The usage-analytics service: progression events (start, complete, fail) with one or two parts and
// optional custom fields, design events with one identifier, and a switch for event submission.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Time.h"

namespace Engine
{

enum class EProgressionStatus : int
{
    Start = 1,
    Complete = 2,
    Fail = 3
};
/// "Start", "Complete", "Fail"; "Unknown" otherwise.
const char* ProgressionStatusName(EProgressionStatus status);

using AnalyticsValue = std::variant<int, float, std::string>;

struct AnalyticsField
{
    std::string Key;
    AnalyticsValue Value;
    bool operator==(const AnalyticsField&) const = default;
};
/// Custom fields in the order they were added.
using AnalyticsFields = std::vector<AnalyticsField>;

enum class EAnalyticsEventType : int
{
    Progression = 0,
    Design = 1
};

/// An event as the service accepted it.
struct AnalyticsEvent
{
    EAnalyticsEventType Type = EAnalyticsEventType::Design;
    DateTime Time;
    /// Progression events.
    EProgressionStatus Status = EProgressionStatus::Start;
    std::vector<std::string> Parts;
    AnalyticsFields Fields;
    /// Design events.
    std::string Id;
};

class IAnalyticsService
{
public:
    virtual ~IAnalyticsService() = default;

    /// Asks the service to start; asking again does nothing.
    virtual void Initialize() = 0;
    virtual bool IsInitializationRequested() const = 0;
    virtual bool IsInitialized() const = 0;
    /// `part2` may be empty (one part only); `fields` may be empty.
    virtual void ProgressionEvent(EProgressionStatus status, std::string_view part1, std::string_view part2,
                                  const AnalyticsFields& fields) = 0;
    virtual void DesignEvent(std::string_view eventId) = 0;
    /// While off, submitted events are dropped, not kept for later.
    virtual void SetEventSubmissionEnabled(bool enabled) = 0;
    virtual bool IsEventSubmissionEnabled() const = 0;

    void ProgressionEvent(EProgressionStatus status, std::string_view part1)
    {
        ProgressionEvent(status, part1, {}, {});
    }
};

} // namespace Engine
