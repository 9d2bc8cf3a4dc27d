#include "engine/device/DataFolderLock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

namespace
{
int& WriteOpenFault()
{
    static int fault = 0;
    return fault;
}

/// Never waits on a FIFO in the lock file's place; never follows a link out of the folder.
constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

int OpenForWriting(const std::string& path)
{
    if (WriteOpenFault() != 0)
    {
        errno = WriteOpenFault();
        return -1;
    }
    return ::open(path.c_str(), O_RDWR | O_CREAT | OPEN_FLAGS, 0644);
}

/// The process named in the lock file while it lives; "" otherwise. A lock file that could only be read
/// still names the process that last wrote it, which may be long gone.
std::string Owner(int fd)
{
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    std::string owner = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' '))
        owner.pop_back();
    if (owner.empty() || owner.find_first_not_of("0123456789") != std::string::npos || owner.size() > 9) return {};
    const pid_t pid = static_cast<pid_t>(std::stol(owner));
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) return {};
    return owner;
}
} // namespace

void DataFolderLock::SetWriteOpenFault(int error) { WriteOpenFault() = error; }

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::EResult DataFolderLock::Acquire(const std::string& folder, std::string* message)
{
    Release();
    auto say = [message](EResult result, const std::string& text) {
        if (message) *message = text;
        return result;
    };
    const std::string path = (std::filesystem::path(folder) / FILE_NAME).string();
    const std::string notRegular =
        "'" + path + "' is not a regular file; it is left alone and this run goes on without a lock";
    bool readOnly = false;
    int fd = OpenForWriting(path);
    if (fd < 0)
    {
        const int writeError = errno;
        if (writeError == EROFS || writeError == EACCES || writeError == EPERM)
        {
            // A read-only folder: an existing lock file locks as well when opened for reading.
            fd = ::open(path.c_str(), O_RDONLY | OPEN_FLAGS);
            readOnly = fd >= 0;
            if (fd < 0 && errno == ENOENT)
                return say(EResult::Unlocked, "the data folder '" + folder + "' cannot hold a lock file (" +
                                                  std::strerror(writeError) +
                                                  "); this run goes on without a lock, and saves there fail");
        }
        if (fd < 0)
        {
            const int err = errno;
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return say(EResult::Unlocked, notRegular);
            return say(EResult::Failed, "cannot open the lock file '" + path + "': " + std::strerror(err));
        }
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return say(EResult::Unlocked, notRegular);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int err = errno;
        // The owner writes its process identifier into the file; it only serves the message.
        const std::string owner = Owner(fd);
        ::close(fd);
        if (err == EWOULDBLOCK)
            return say(EResult::InUse, "the data folder '" + folder + "' is in use by another process" +
                                           (owner.empty() ? std::string() : " (process " + owner + ")"));
        return say(EResult::Failed, "cannot lock the data folder '" + folder + "': " + std::strerror(err));
    }
    m_Fd = fd;
    m_ReadOnly = readOnly;
    if (!readOnly)
    {
        const std::string pid = std::to_string(::getpid()) + "\n";
        // The identifier only serves another instance's message, so a failed write is not a fault.
        if (::ftruncate(fd, 0) == 0)
        {
            [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        }
    }
    return EResult::Locked;
}

void DataFolderLock::Release()
{
    if (m_Fd < 0) return;
    ::flock(m_Fd, LOCK_UN);
    ::close(m_Fd);
    m_Fd = -1;
    m_ReadOnly = false;
}

} // namespace Engine
