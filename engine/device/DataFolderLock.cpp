#include "engine/device/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/serialization/AtomicFile.h"

namespace Engine
{

DataFolderLock::~DataFolderLock() { Release(); }

bool DataFolderLock::Acquire(const std::string& folder, std::string* error)
{
    Release();
    const std::string path = (std::filesystem::path(folder) / FILE_NAME).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
    {
        if (error) *error = "cannot open the lock file '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int err = errno;
        // The owner writes its process identifier into the file; it only serves the message.
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        std::string owner = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' ')) owner.pop_back();
        ::close(fd);
        if (error)
        {
            if (err == EWOULDBLOCK)
                *error = "the data folder '" + folder + "' is in use by another process" +
                         (owner.empty() ? std::string() : " (process " + owner + ")");
            else
                *error = "cannot lock the data folder '" + folder + "': " + std::strerror(err);
        }
        return false;
    }
    m_Fd = fd;
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The identifier only serves another instance's message, so a failed write is not a fault.
    if (::ftruncate(fd, 0) == 0)
    {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    AtomicFile::RemoveTemporaries(folder);
    return true;
}

void DataFolderLock::Release()
{
    if (m_Fd < 0) return;
    ::flock(m_Fd, LOCK_UN);
    ::close(m_Fd);
    m_Fd = -1;
}

} // namespace Engine
