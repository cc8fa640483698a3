#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whole-file reads and writes. A write goes to a temporary file beside the target, is flushed to
// disk and then renamed over it, so a crash mid-write leaves the previous contents in place.
class AtomicFile {
public:
    static bool Write(const std::filesystem::path& path, const std::string& contents, std::string* error);
    static std::optional<std::string> Read(const std::filesystem::path& path);
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
};
