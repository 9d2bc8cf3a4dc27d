#include "engine/services/LocalAnalyticsService.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace Engine
{

namespace
{
// Floats are written as the shortest text that reads back as the same float, not as a widened double.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;
} // namespace

std::string AnalyticsEventLine(const AnalyticsEvent& event)
{
    Json j = Json::object();
    j["time"] = event.Time.ToIsoString();
    if (event.Type == EAnalyticsEventType::Design)
    {
        j["event"] = "design";
        j["id"] = event.Id;
    }
    else
    {
        j["event"] = "progression";
        j["status"] = ProgressionStatusName(event.Status);
        j["parts"] = event.Parts;
        if (!event.Fields.empty())
        {
            Json fields = Json::object();
            for (const AnalyticsField& f : event.Fields)
                std::visit([&](const auto& v) { fields[f.Key] = v; }, f.Value);
            j["fields"] = std::move(fields);
        }
    }
    // Invalid UTF-8 in a text is replaced rather than thrown.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataFolder)
    : m_Folder(std::move(dataFolder))
{
}

void LocalAnalyticsService::Initialize()
{
    if (m_Requested) return;
    m_Requested = true;
    m_Queue.Post(m_Latency,
                 [this]
                 {
                     m_Initialized = true;
                     std::vector<AnalyticsEvent> starting;
                     starting.swap(m_Starting);
                     for (const AnalyticsEvent& e : starting)
                         Write(e);
                 });
}

void LocalAnalyticsService::Update(float dt) { m_Queue.Update(dt); }

void LocalAnalyticsService::ProgressionEvent(EProgressionStatus status, std::string_view part1,
                                             std::string_view part2, const AnalyticsFields& fields)
{
    AnalyticsEvent e;
    e.Type = EAnalyticsEventType::Progression;
    e.Status = status;
    e.Parts.emplace_back(part1);
    if (!part2.empty()) e.Parts.emplace_back(part2);
    e.Fields = fields;
    Submit(std::move(e));
}

void LocalAnalyticsService::DesignEvent(std::string_view eventId)
{
    AnalyticsEvent e;
    e.Type = EAnalyticsEventType::Design;
    e.Id = std::string(eventId);
    Submit(std::move(e));
}

void LocalAnalyticsService::Submit(AnalyticsEvent event)
{
    if (!m_Requested || !m_SubmissionEnabled)
    {
        ++m_Dropped;
        return;
    }
    event.Time = Clock::UtcNow();
    if (!m_Initialized)
        m_Starting.push_back(std::move(event));
    else
        Write(event);
}

void LocalAnalyticsService::Write(const AnalyticsEvent& event)
{
    m_Events.push_back(event);
    const std::string line = AnalyticsEventLine(event) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    // One append and flush per line, so a crash loses at most the line being written.
    std::FILE* f = std::fopen(LogPath().c_str(), "ab");
    const bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fflush(f) == 0;
    if (f) std::fclose(f);
    if (!ok && !m_WarnedWriteFailure)
    {
        m_WarnedWriteFailure = true;
        Log::Error("Analytics: cannot append to " + LogPath().string());
    }
}

} // namespace Engine
