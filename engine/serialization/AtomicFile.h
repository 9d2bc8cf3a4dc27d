#pragma once
// Files the game writes: a temporary file with a name of its own in the same folder, flushed to disk,
// then renamed over the old one, so an interrupted save never leaves a half-written file and two writers
// never share a temporary. A temporary left by a process that died is removed by the folder's next owner
// (`RemoveTemporaries`, called by the host once it holds the data folder). Files are opened only when
// they are regular files, and never in a way that waits: a FIFO or a device in a file's place is left
// alone.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class AtomicFile
{
public:
    /// Writes the bytes; false (with the reason) when any step fails, the previous file then intact.
    /// Missing parent folders are made. Something other than a regular file or a folder in the file's
    /// place (a FIFO, a socket, a device) is never written over.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    /// Reads a whole file; false when it is missing, not a regular file or unreadable.
    static bool Read(const std::string& path, std::string& out, std::string* error = nullptr);

    /// What stands at a path, through symbolic links; found without opening it.
    enum class EKind : int
    {
        Missing = 0,
        Regular = 1,
        Folder = 2,
        /// A FIFO, a socket or a device: never opened, read or written over.
        Other = 3
    };
    static EKind KindOf(const std::string& path);

    /// How `OpenRegular` went.
    enum class EOpen : int
    {
        Opened = 0,
        Missing = 1,
        NotRegular = 2,
        Failed = 3
    };
    /// Opens a file with the system's `flags` (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT ...) only when it is
    /// a regular file or, with O_CREAT, absent; never waits for a FIFO's other end. `fd` receives the open
    /// descriptor (close-on-exec, blocking again) when Opened; `error` the reason otherwise.
    static EOpen OpenRegular(const std::string& path, int flags, int& fd, std::string* error = nullptr);

    /// Whether a file name is one of the temporary names a write goes through.
    static bool IsTemporaryName(std::string_view fileName);
    /// Deletes, in `folder` itself and never below it, the regular files that writes of the named files
    /// left behind: "<file>.tmp-<pid>-<n>" and the temporaries of their corrupt copies
    /// ("<file>.corrupt-<time>.tmp-<pid>-<n>"). Any other file is left alone. Only safe while no other
    /// process writes there. Gives how many were removed.
    static int RemoveTemporaries(const std::string& folder, const std::vector<std::string>& files);

    /// How a file that cannot be used was kept out of the way of the next write.
    enum class EKept : int
    {
        /// Renamed to a new name beside it.
        Moved = 0,
        /// A copy with the same bytes was already kept; the file itself is left.
        AlreadyKept = 1,
        /// The rename failed; the bytes were written to a new name atomically.
        Copied = 2,
        /// Neither worked: the file is where it was and must not be written over.
        Failed = 3
    };
    /// Keeps a file aside as "<path>.corrupt-yyyyMMddTHHmmssZ" (UTC now; "-1", "-2" ... when taken), by a
    /// rename that needs no read access and never replaces another file. `bytes`, when the file could be
    /// read, lets an identical earlier copy stand for it and lets a copy stand in where the rename fails.
    /// `kept` receives the name of the copy.
    static EKept KeepAside(const std::string& path, const std::string* bytes, std::string& kept,
                           std::string* error = nullptr);

    /// Called after the temporary file is flushed and before the rename; returning false abandons the
    /// write there (the temporary is removed and the old file stays). For tests; an empty hook removes it.
    using BeforeRenameHook = std::function<bool(const std::string& tempPath)>;
    static void SetBeforeRenameHook(BeforeRenameHook hook);

    /// File steps a test can make fail.
    enum class EStep : int
    {
        Read = 0,
        Write = 1,
        Rename = 2
    };
    /// Asked before each step with the path it acts on (the target for Write and Read, the source for
    /// Rename); a non-zero errno fails the step as the system would. For tests; an empty hook removes it.
    using FaultHook = std::function<int(EStep step, const std::string& path)>;
    static void SetFaultHook(FaultHook hook);
};

} // namespace Engine
