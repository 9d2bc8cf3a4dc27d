#pragma once
// One process owns a data folder: an exclusive lock on a file in it, held for the life of this object and
// released by the system when the process ends however it ends. The owner then removes the temporary
// files that writers which died before their rename left behind.
#include <string>

namespace Engine
{

class DataFolderLock
{
public:
    static constexpr const char* FILE_NAME = ".lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the folder (which must exist) without waiting; false, with why, when another process holds it
    /// or the lock file cannot be made.
    bool Acquire(const std::string& folder, std::string* error = nullptr);
    void Release();
    bool IsHeld() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

} // namespace Engine
