#include "engine/serialization/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace Engine
{

namespace
{
AtomicFile::BeforeRenameHook& Hook()
{
    static AtomicFile::BeforeRenameHook hook;
    return hook;
}

bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

std::string Reason(const std::string& step, const std::string& path)
{
    return step + " '" + path + "': " + std::strerror(errno);
}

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
} // namespace

void AtomicFile::SetBeforeRenameHook(BeforeRenameHook hook) { Hook() = std::move(hook); }

std::string AtomicFile::TempPath(const std::string& path) { return path + ".tmp"; }

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error)
{
    namespace fs = std::filesystem;
    if (path.empty()) return Fail(error, "no file name");
    std::error_code ec;
    fs::path target(path);
    fs::path folder = target.parent_path();
    if (!folder.empty())
    {
        fs::create_directories(folder, ec);
        if (ec) return Fail(error, "cannot make folder '" + folder.string() + "': " + ec.message());
    }
    const std::string temp = TempPath(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, Reason("cannot create", temp));
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
    {
        std::string why = Reason("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    if (::close(fd) != 0)
    {
        std::string why = Reason("cannot close", temp);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    if (Hook() && !Hook()(temp)) return Fail(error, "write of '" + path + "' interrupted before the rename");
    if (::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::string why = Reason("cannot rename onto", path);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    // Make the rename itself durable.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(error, "no file '" + path + "'");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, Reason("cannot open", path));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return Fail(error, Reason("cannot read", path));
    out = ss.str();
    return true;
}

} // namespace Engine
