#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/services/ProtobufLog.h"

// What every fuzz target shares: a quiet log and a scratch folder for the decoders that read
// their input from a file.
namespace fuzz {

// Millions of rejected inputs would otherwise each print a line and make fuzzing crawl (libprotobuf's
// own lines among them, which go through the log); headless, the engine opens no window and no
// sound device.
inline void Quiet() {
    static const bool done = [] {
        Log::SetConsole(false);
        ProtobufLog::Install();
        Application::SetHeadless(true);
        return true;
    }();
    (void)done;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// This process's own folder under the temporary directory, removed when the process ends.
inline const std::filesystem::path& ScratchFolder() {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("sparkduel-fuzz-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Replaces the scratch file `name` with `contents` and returns its path.
inline std::filesystem::path WriteScratch(const std::string& name, const std::string& contents) {
    std::filesystem::path path = ScratchFolder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    return path;
}

}  // namespace fuzz
