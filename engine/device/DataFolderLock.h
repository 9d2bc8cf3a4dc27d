#pragma once
// One process owns a data folder: an exclusive lock on a file in it, held for the life of this object and
// released by the system when the process ends however it ends. Taking the lock touches nothing else in
// the folder.
#include <string>

namespace Engine
{

class DataFolderLock
{
public:
    static constexpr const char* FILE_NAME = ".lock";

    enum class EResult : int
    {
        /// This process owns the folder.
        Locked = 0,
        /// No lock can be had and the run may go on without one: the folder is read-only and holds no lock
        /// file (so no other process can write there either), or something other than a regular file
        /// stands in the lock file's place (left alone).
        Unlocked = 1,
        /// Another process owns the folder.
        InUse = 2,
        /// The folder cannot be locked.
        Failed = 3
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the folder (which must exist) without waiting. A lock file that cannot be opened for writing
    /// (a read-only folder) is opened for reading and locked all the same. `message` says why for every
    /// result but Locked.
    EResult Acquire(const std::string& folder, std::string* message = nullptr);
    void Release();
    bool IsHeld() const { return m_Fd >= 0; }
    /// Held through a lock file opened for reading only.
    bool IsReadOnly() const { return m_ReadOnly; }

    /// For tests: the lock file's opening for writing fails with this errno (0: as the system says).
    static void SetWriteOpenFault(int error);

private:
    int m_Fd = -1;
    bool m_ReadOnly = false;
};

} // namespace Engine
