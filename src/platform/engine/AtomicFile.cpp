/*
 * Replaces a file through POSIX calls and reads one back through a stream. Write fills and flushes
 * the temporary copy before the rename, because the rename must not expose half-written data.
 * Failing calls up to the rename report through one helper, which fills the optional error text
 * and returns false.
 */
#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    // Appends to the name itself, so "a/save.json" gives "a/save.json.tmp" in the same folder;
    // rename cannot move a file across file systems.
    tmp += ".tmp";
    return tmp;
}

bool AtomicFile::Write(const std::filesystem::path& path, const std::string& contents, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = what + " " + path.string() + ": " + std::strerror(errno);
        }
        return false;
    };
    std::filesystem::path tmp = TempPathFor(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail("cannot create temporary file for");
    }
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        // One call may take only part of the data: if 4 of 10 bytes go out, data moves on by 4 and
        // left becomes 6.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return fail("cannot write");
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        return fail("cannot replace");
    }
    // Make the rename itself durable.
    int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_CLOEXEC);
    // A folder that cannot be opened or flushed is not an error here, since the new file is
    // already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, while an empty one gives an empty string.
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
