/*
 * Holds an exclusive flock on "host.lock" in a folder through one descriptor, which the object
 * owns from a successful Take until its destructor closes it and so releases the lock.
 */
#include "server/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DataFolderLock::~DataFolderLock() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
    }
}

bool DataFolderLock::Take(const std::filesystem::path& dataDir, std::string* error) {
    const std::filesystem::path path = dataDir / "host.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) {
            *error = "cannot make " + path.string() + ": " + std::strerror(errno);
        }
        return false;
    }
    // The lock goes with the process: a host that dies leaves none behind.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is copied first because close may overwrite it. With LOCK_NB, flock does not wait:
        // EWOULDBLOCK means the lock is held elsewhere, and other values are real failures.
        const int why = errno;
        ::close(fd);
        if (error) {
            *error = why == EWOULDBLOCK ? "the data folder " + dataDir.string() +
                                              " is in use by another host (it holds " + path.string() + ")"
                                        : "cannot lock " + path.string() + ": " + std::strerror(why);
        }
        return false;
    }
    m_nFd = fd;
    return true;
}
