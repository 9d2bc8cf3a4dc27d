/*
 * Takes progression and design events, stamps each accepted one with the UTC time, keeps it in
 * memory and appends it to a log file as a line of JSON. Both event calls build a record and give
 * it to Submit, which drops it, parks it in m_Starting or passes it to Write. Initialize has to
 * come first, since an event submitted earlier is just counted as dropped; the callback it posts
 * writes the parked events once Update has run the latency down.
 */
#include "engine/services/LocalAnalyticsService.h"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/serialization/AtomicFile.h"

namespace Engine
{

namespace
{
// Floats are written as the shortest text that reads back as the same float, not as a widened double.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;
} // namespace

// Members come out in the order they are set here, because Json is built on ordered_map. A design
// event with the id "a:b" gives {"time":"...","event":"design","id":"a:b"}.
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
            // A key that occurs twice keeps its first position and takes the last value.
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
    // A repeated call must not post a second start callback.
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
    // An empty second part is left out, so "parts" holds one or two entries.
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
    // Stamped at submission, not in Write, so an event parked during start-up keeps the time it
    // happened.
    event.Time = Clock::UtcNow();
    if (!m_Initialized)
        m_Starting.push_back(std::move(event));
    else
        Write(event);
}

void LocalAnalyticsService::Write(const AnalyticsEvent& event)
{
    // Stored before the file is touched, so Events() has the event even when the log cannot be
    // written.
    m_Events.push_back(event);
    if (m_LogLeftAlone) return;
    if (m_Folder.empty())
    {
        // Never a log in the current folder.
        m_LogLeftAlone = true;
        Log::Warning("Analytics: no data folder is set; events are not written to a file during this run");
        return;
    }
    const std::string line = AnalyticsEventLine(event) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    // One append per line, so a crash loses at most the line being written. Only a regular file is
    // appended to: a FIFO or a device in its place would stall the game.
    int fd = -1;
    std::string why;
    const AtomicFile::EOpen opened = AtomicFile::OpenRegular(LogPath().string(), O_WRONLY | O_APPEND | O_CREAT, fd, &why);
    if (opened == AtomicFile::EOpen::NotRegular)
    {
        m_LogLeftAlone = true;
        Log::Error("Analytics: " + why + "; it is left alone and events are not written to it during this run");
        return;
    }
    bool ok = fd >= 0;
    // A write may take only part of the line: if 80 of 120 bytes go out, the next round starts at
    // byte 80 with 40 left. An interrupted call is repeated; a result of zero counts as failure,
    // which also keeps the loop from spinning.
    for (size_t done = 0; ok && done < line.size();)
    {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    // Only the first failure is logged, but later events still try the file again.
    if (!ok && !m_WarnedWriteFailure)
    {
        m_WarnedWriteFailure = true;
        Log::Error("Analytics: " + (why.empty() ? "cannot append to " + LogPath().string() : why));
    }
}

} // namespace Engine
