#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A folder of its own under the system's temporary folder for one benchmark run, removed with
// everything in it when the run ends: no run reads what an earlier one left.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sparkduel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_cPath = pattern;
        }
    }
    ~TempFolder() {
        if (!m_cPath.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_cPath, ec);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return m_cPath; }

private:
    std::filesystem::path m_cPath;
};
