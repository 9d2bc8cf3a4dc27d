/*
 * Saves files so that a reader finds either the old content or the complete new one, and moves
 * unreadable files aside under a dated name. A save goes to a temporary beside the target, is
 * flushed to disk, then renamed over it, and the folder is flushed last. The name patterns made
 * here are also parsed here, so leftovers can be found and removed. Failures travel through errno,
 * which must be turned into text before any cleanup call can change it. Two process-wide hooks let
 * tests interrupt or fail single steps.
 */
#include "engine/serialization/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Time.h"

namespace Engine
{

namespace
{
constexpr std::string_view TEMP_MARK = ".tmp-";
constexpr std::string_view CORRUPT_MARK = ".corrupt-";

// A static inside a function is built on first use, so a hook can be set even during static
// initialisation. It starts empty, which means no interruption.
AtomicFile::BeforeRenameHook& Hook()
{
    static AtomicFile::BeforeRenameHook hook;
    return hook;
}

AtomicFile::FaultHook& Faults()
{
    static AtomicFile::FaultHook hook;
    return hook;
}

/// Sets errno and gives true when a test made this step fail.
bool Injected(AtomicFile::EStep step, const std::string& path)
{
    if (!Faults()) return false;
    const int err = Faults()(step, path);
    if (err == 0) return false;
    errno = err;
    return true;
}

// Gives false every time, so a caller can report and leave in one return statement. `error` may be
// null when the caller wants no reason.
bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// Reads errno as it stands, so call it straight after the failed step, before close or unlink.
std::string Reason(const std::string& step, const std::string& path)
{
    return step + " '" + path + "': " + std::strerror(errno);
}

// write may take fewer bytes than asked: if 4 of 10 go out, the loop continues at offset 4 with 6
// left. A signal that interrupts the call only causes another try.
bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        ssize_t n = ::write(fd, p, left);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

/// Creates a temporary beside `path` that no other writer uses: the process identifier and a counter
/// make the name unique among live processes, O_EXCL skips a leftover of a dead one with the same name.
int CreateTemporary(const std::string& path, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temp = path + std::string(TEMP_MARK) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name that is already taken earns another try with the next counter value. Any
        // other error would repeat, so it returns -1 at once with errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Best effort: the new content is already in place by now, so a folder that cannot be opened or
// flushed does not turn the save into a failure.
void SyncFolder(const std::filesystem::path& folder)
{
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
}

/// Renames without replacing an existing file; false with errno set (EEXIST when `to` exists).
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (Injected(AtomicFile::EStep::Rename, from)) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean the flag or the call is unsupported; any other error, EEXIST included,
    // is the real answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot rename without replacing: a check first is the best it allows.
    std::error_code ec;
    if (std::filesystem::exists(to, ec))
    {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The result is 16 characters for a four-digit year, such as 20240305T070809Z. `IsCorruptCopyName`
// checks these positions, so both must change together.
std::string Stamp()
{
    const DateTime now = Clock::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return stamp;
}

/// The copy beside `path` that holds exactly these bytes, or "".
std::string FindIdenticalCopy(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + std::string(CORRUPT_MARK);
    std::error_code ec;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        if (!it->path().filename().string().starts_with(prefix)) continue;
        std::error_code sizeError;
        // Comparing sizes first avoids reading every earlier copy in full.
        if (!it->is_regular_file(sizeError) || it->file_size(sizeError) != bytes.size() || sizeError) continue;
        std::string other;
        if (AtomicFile::Read(it->path().string(), other) && other == bytes) return it->path().string();
    }
    return {};
}

// Empty text is refused, so a name that ends in a bare "-" does not pass as numbered.
bool AllDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

/// Whether `name` is one of the names `KeepAside` gives a copy of `file`:
/// "<file>.corrupt-yyyyMMddTHHmmssZ", with "-<n>" when that was taken.
bool IsCorruptCopyName(std::string_view name, std::string_view file)
{
    if (!name.starts_with(file) || !name.substr(file.size()).starts_with(CORRUPT_MARK)) return false;
    std::string_view stamp = name.substr(file.size() + CORRUPT_MARK.size());
    // The length test must come first: it keeps the indexes 8 and 15 inside the text.
    if (stamp.size() < 16 || !AllDigits(stamp.substr(0, 8)) || stamp[8] != 'T' || !AllDigits(stamp.substr(9, 6)) ||
        stamp[15] != 'Z')
        return false;
    stamp.remove_prefix(16);
    return stamp.empty() || (stamp[0] == '-' && AllDigits(stamp.substr(1)));
}
} // namespace

void AtomicFile::SetBeforeRenameHook(BeforeRenameHook hook) { Hook() = std::move(hook); }
void AtomicFile::SetFaultHook(FaultHook hook) { Faults() = std::move(hook); }

// The last mark counts, since the base name may contain one too. In "a.json.tmp-12-3" the rest is
// "12-3" with its dash at 2; both sides need digits, and a second dash is refused.
bool AtomicFile::IsTemporaryName(std::string_view fileName)
{
    // "<name>.tmp-<pid>-<counter>"
    const size_t mark = fileName.rfind(TEMP_MARK);
    if (mark == std::string_view::npos || mark == 0) return false;
    std::string_view rest = fileName.substr(mark + TEMP_MARK.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    return true;
}

// `files` holds bare names, without folders. Whether the process in a temporary's name still runs
// is not checked, so no save of these files may be under way. A folder that cannot be listed gives
// 0.
int AtomicFile::RemoveTemporaries(const std::string& folder, const std::vector<std::string>& files)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (!IsTemporaryName(name)) continue;
        const std::string_view base = std::string_view(name).substr(0, name.rfind(TEMP_MARK));
        bool own = false;
        // `KeepAside` can save its copy through `Write`, so a temporary may also belong to a dated
        // copy.
        for (const std::string& file : files)
            own = own || base == file || IsCorruptCopyName(base, file);
        // A link or folder with such a name is not something a write made.
        std::error_code typeError;
        // is_regular_file follows links, so a link to a file needs its own test.
        if (!own || !it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

AtomicFile::EKind AtomicFile::KindOf(const std::string& path)
{
    struct stat st;
    // A path that cannot be looked at counts as missing: the open or create that follows says why.
    if (::stat(path.c_str(), &st) != 0) return EKind::Missing;
    if (S_ISREG(st.st_mode)) return EKind::Regular;
    if (S_ISDIR(st.st_mode)) return EKind::Folder;
    return EKind::Other;
}

AtomicFile::EOpen AtomicFile::OpenRegular(const std::string& path, int flags, int& fd, std::string* error)
{
    // Without O_NONBLOCK, opening a FIFO that has no other end would hang here. The mode 0644
    // matters only when `flags` asks for creation.
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        // Kept because the stat below may overwrite errno before the reason is built.
        const int err = errno;
        if (err == ENOENT)
        {
            Fail(error, "no file '" + path + "'");
            return EOpen::Missing;
        }
        // A FIFO without a reader, a socket, a folder: something other than a file is there.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        {
            Fail(error, "'" + path + "' is not a regular file");
            return EOpen::NotRegular;
        }
        errno = err;
        Fail(error, Reason("cannot open", path));
        return EOpen::Failed;
    }
    struct stat st;
    // Asking the descriptor rather than the path judges the very file that was opened, even if the
    // path was replaced meanwhile.
    const bool statFailed = ::fstat(fd, &st) != 0;
    if (statFailed || !S_ISREG(st.st_mode))
    {
        std::string why = statFailed ? Reason("cannot open", path) : "'" + path + "' is not a regular file";
        ::close(fd);
        fd = -1;
        Fail(error, why);
        return statFailed ? EOpen::Failed : EOpen::NotRegular;
    }
    // Waiting is only refused for the open: reads and writes of a regular file never wait anyway.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return EOpen::Opened;
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error)
{
    namespace fs = std::filesystem;
    if (path.empty()) return Fail(error, "no file name");
    // A folder passes this test and is refused later by the rename.
    if (KindOf(path) == EKind::Other) return Fail(error, "'" + path + "' is not a regular file; it is left alone");
    std::error_code ec;
    fs::path target(path);
    fs::path folder = target.parent_path();
    if (!folder.empty())
    {
        fs::create_directories(folder, ec);
        if (ec) return Fail(error, "cannot make folder '" + folder.string() + "': " + ec.message());
    }
    std::string temp;
    int fd = CreateTemporary(path, temp);
    // Reasons name the file being saved: the temporary's own name means nothing to a reader.
    if (fd < 0) return Fail(error, Reason("cannot create a temporary for", path));
    // The flush must precede the rename, or a crash could leave the new name on incomplete data.
    // The chain stops at the first failure, so errno belongs to that step.
    if (Injected(EStep::Write, path) || !WriteAll(fd, bytes) || ::fsync(fd) != 0)
    {
        std::string why = Reason("cannot write", path);
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    // close can still report a failed write, so the target is not replaced until it succeeds.
    if (::close(fd) != 0)
    {
        std::string why = Reason("cannot close", path);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    if (Hook() && !Hook()(temp))
    {
        ::unlink(temp.c_str());
        return Fail(error, "write of '" + path + "' interrupted before the rename");
    }
    // The rename stays within one folder, which lets it replace the target in a single step.
    if (Injected(EStep::Rename, temp) || ::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::string why = Reason("cannot rename onto", path);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    // Make the rename itself durable.
    SyncFolder(folder);
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out, std::string* error)
{
    int fd = -1;
    if (OpenRegular(path, O_RDONLY, fd, error) != EOpen::Opened) return false;
    if (Injected(EStep::Read, path))
    {
        std::string why = Reason("cannot read", path);
        ::close(fd);
        return Fail(error, why);
    }
    std::string bytes;
    char buf[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0)
        {
            if (errno == EINTR) continue;
            std::string why = Reason("cannot read", path);
            ::close(fd);
            return Fail(error, why);
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // `out` is assigned only after the whole file was read, so a failure leaves the caller's text
    // unchanged.
    out = std::move(bytes);
    return true;
}

// With `bytes`, an identical earlier copy is reused and a failed move falls back to writing a
// copy; in both cases `path` stays where it is. With null, only the move is tried.
AtomicFile::EKept AtomicFile::KeepAside(const std::string& path, const std::string* bytes, std::string& kept,
                                        std::string* error)
{
    if (bytes)
    {
        kept = FindIdenticalCopy(path, *bytes);
        if (!kept.empty()) return EKept::AlreadyKept;
    }
    const std::string base = path + std::string(CORRUPT_MARK) + Stamp();
    std::string why;
    for (int n = 0; n < 1000; ++n)
    {
        // Saves within the same second get "-1", "-2" and so on after the stamp.
        kept = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, kept))
        {
            SyncFolder(std::filesystem::path(path).parent_path());
            return EKept::Moved;
        }
        if (errno != EEXIST) break;
    }
    why = Reason("cannot rename", path);
    if (bytes)
    {
        for (int n = 0; n < 1000; ++n)
        {
            kept = n == 0 ? base : base + "-" + std::to_string(n);
            std::error_code ec;
            // `Write` replaces whatever has the name, so taken names must be skipped here to
            // preserve earlier copies.
            if (std::filesystem::exists(kept, ec)) continue;
            std::string writeError;
            if (Write(kept, *bytes, &writeError)) return EKept::Copied;
            why += "; " + writeError;
            break;
        }
    }
    // Cleared so that the caller is not given the name of a copy that was never made.
    kept.clear();
    Fail(error, why);
    return EKept::Failed;
}

} // namespace Engine
