#pragma once
// Files the game writes: a temporary file in the same folder, flushed to disk, then renamed over the
// old one, so an interrupted save never leaves a half-written file.
#include <functional>
#include <string>
#include <string_view>

namespace Engine
{

class AtomicFile
{
public:
    /// Writes the bytes; false (with the reason) when any step fails, the previous file then intact.
    /// Missing parent folders are made.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    /// Reads a whole file; false when it is missing or unreadable.
    static bool Read(const std::string& path, std::string& out, std::string* error = nullptr);
    /// The temporary file a write of `path` goes through.
    static std::string TempPath(const std::string& path);

    /// Called after the temporary file is flushed and before the rename; returning false abandons the
    /// write there, as a crash would. For tests; an empty hook removes it.
    using BeforeRenameHook = std::function<bool(const std::string& tempPath)>;
    static void SetBeforeRenameHook(BeforeRenameHook hook);
};

} // namespace Engine
