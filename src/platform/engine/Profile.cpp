/*
 * Chooses, creates and remembers the profile folder. Init must succeed before Dir and PathOf are
 * of use: until then the remembered path is empty, and PathOf returns the bare file name, relative
 * to the working directory.
 */
#include "platform/engine/Profile.h"

#include <cstdlib>
#include <system_error>

namespace {

std::filesystem::path& CurrentDir() {
    static std::filesystem::path dir;
    return dir;
}

}  // namespace

std::filesystem::path Profile::DefaultDir() {
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "sparkduel";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "sparkduel";
    }
    return std::filesystem::current_path() / ".sparkduel";
}

bool Profile::Init(const std::filesystem::path& dir, std::string* error) {
    std::filesystem::path target = dir.empty() ? DefaultDir() : dir;
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (ec || !std::filesystem::is_directory(target)) {
        if (error) {
            *error = "cannot create profile folder " + target.string() + ": " + ec.message();
        }
        return false;
    }
    // Replaces the mode instead of adding to it, so an existing folder loses its group and other
    // access.
    std::filesystem::permissions(target, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    // Made absolute so that a later change of working directory does not move the profile.
    CurrentDir() = std::filesystem::absolute(target);
    return true;
}

const std::filesystem::path& Profile::Dir() {
    return CurrentDir();
}

std::filesystem::path Profile::PathOf(const std::string& fileName) {
    return CurrentDir() / fileName;
}
