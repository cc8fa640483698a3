#pragma once

#include <filesystem>
#include <string>

// A host's hold on its data folder: "host.lock", locked for as long as the host runs, so a second
// host on the same folder refuses to start instead of sharing its stores. The operator tool takes no
// lock; it may read and write while the host runs.
class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False with `error` set when another host holds the folder or the lock cannot be made.
    bool Take(const std::filesystem::path& dataDir, std::string* error);

private:
    int m_nFd = -1;
};
