#pragma once
// Usage analytics kept on the device: every accepted event is appended as one JSON line to
// "analytics.log" in the data folder given at construction (when that is a regular file or absent), and
// kept in memory for inspection.
#include <filesystem>

#include "engine/services/Analytics.h"
#include "engine/services/ServiceQueue.h"

namespace Engine
{

class LocalAnalyticsService : public IAnalyticsService
{
public:
    static constexpr const char* LOG_FILE_NAME = "analytics.log";

    explicit LocalAnalyticsService(std::filesystem::path dataFolder);

    using IAnalyticsService::ProgressionEvent;
    void Initialize() override;
    bool IsInitializationRequested() const override { return m_Requested; }
    bool IsInitialized() const override { return m_Initialized; }
    void ProgressionEvent(EProgressionStatus status, std::string_view part1, std::string_view part2,
                          const AnalyticsFields& fields) override;
    void DesignEvent(std::string_view eventId) override;
    void SetEventSubmissionEnabled(bool enabled) override { m_SubmissionEnabled = enabled; }
    bool IsEventSubmissionEnabled() const override { return m_SubmissionEnabled; }

    /// Counts the start-up latency down; events submitted while starting are written once it is done.
    void Update(float dt);
    /// Seconds from `Initialize` to a started service (0: the next Update).
    void SetLatency(float seconds) { m_Latency = seconds; }

    /// Events written so far, oldest first.
    const std::vector<AnalyticsEvent>& Events() const { return m_Events; }
    /// Events dropped: before `Initialize`, or while submission was off.
    size_t DroppedCount() const { return m_Dropped; }
    std::filesystem::path LogPath() const { return m_Folder / LOG_FILE_NAME; }

private:
    void Submit(AnalyticsEvent event);
    void Write(const AnalyticsEvent& event);

    std::filesystem::path m_Folder;
    ServiceQueue m_Queue;
    float m_Latency = 0.1f;
    bool m_Requested = false;
    bool m_Initialized = false;
    bool m_SubmissionEnabled = true;
    std::vector<AnalyticsEvent> m_Starting;
    std::vector<AnalyticsEvent> m_Events;
    size_t m_Dropped = 0;
    bool m_WarnedWriteFailure = false;
    /// No folder was given, or something other than a regular file stands in the log's place.
    bool m_LogLeftAlone = false;
};

/// The JSON line an event is logged as (without the line end).
std::string AnalyticsEventLine(const AnalyticsEvent& event);

} // namespace Engine
