/*
 * Runs notify-send once for each notification and finds out later how the run ended. Show starts
 * the process without waiting and records it in m_runs; Poll has to be called regularly to collect
 * the results. When the program is not found or cannot be started, the text goes to the log
 * instead.
 */
#include "platform/services/NotifySendNotifier.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

extern char** environ;

namespace {

constexpr const char* kProgram = "notify-send";

// Returns the first executable match in PATH order, or an empty string, which Show takes as not
// installed. The search runs once, in the constructor.
std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) {
        return {};
    }
    std::string_view rest(path);
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // An empty entry, as in "/usr/local/bin::/usr/bin", is skipped and not read as the current
        // folder.
        if (dir.empty()) {
            continue;
        }
        std::string candidate = std::string(dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Dots and slashes are refused, so a name cannot lead out of the icon folder when ResolveIcon
// builds a path from it. The unsigned char matters because isalnum is undefined for negative
// values.
bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

void LogInstead(const LocalNotification& n) {
    Log::Info("Notification: " + n.title + " | " + n.body);
}

}  // namespace

NotifySendNotifier::NotifySendNotifier() : m_program(FindOnPath(kProgram)) {}

// Each text is an argument of its own and no shell is involved, so spaces and quotes need no
// escaping.
std::vector<std::string> NotifySendNotifier::Arguments(const LocalNotification& n, const std::string& icon) {
    std::vector<std::string> args = {kProgram, "--app-name=Spark Duel"};
    if (!icon.empty()) {
        args.push_back("--icon=" + icon);
    }
    if (!n.data.empty()) {
        args.push_back("--hint=string:x-sparkduel-data:" + n.data);
    }
    // Title and body come after the end of the options, so a text starting with "-" stays a text.
    args.push_back("--");
    args.push_back(n.title);
    args.push_back(n.body);
    return args;
}

std::string NotifySendNotifier::ResolveIcon(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    if (!IsPlainName(name)) {
        Log::Warning("LocalNotification: icon name \"" + name + "\" is not a plain name; shown without icon");
        return {};
    }
    std::filesystem::path file = Application::assetsPath() / "Notification" / (name + ".png");
    // With an error code the file checks report failure without throwing; a failed check falls
    // through to the theme icon name.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        // Made absolute because the process that loads the icon may have another working
        // directory.
        return std::filesystem::absolute(file, ec).string();
    }
    return name;
}

void NotifySendNotifier::Show(const LocalNotification& n) {
    if (m_program.empty()) {
        if (!m_toldMissing) {
            m_toldMissing = true;
            Log::Warning(
                "LocalNotification: notify-send (package libnotify-bin) is not installed; "
                "notifications are written to the log");
        }
        LogInstead(n);
        return;
    }
    std::vector<std::string> args = Arguments(n, ResolveIcon(n.largeIcon));
    // These pointers refer to the strings in `args`, which must stay unchanged until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the child's input and output apart from the game's own streams.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                         0);
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, m_program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report through errno.
    if (rc != 0) {
        Log::Error("LocalNotification: cannot run " + m_program + ": " + std::strerror(rc));
        LogInstead(n);
        return;
    }
    // Kept so that Poll can reap the child, which would otherwise remain as a zombie.
    m_runs.push_back({pid, n.title});
}

void NotifySendNotifier::Poll() {
    // Goes backwards so that an erase shifts only entries already visited.
    for (size_t i = m_runs.size(); i-- > 0;) {
        int status = 0;
        // WNOHANG returns 0 for a child still running, so the frame is not held up.
        pid_t done = waitpid(m_runs[i].pid, &status, WNOHANG);
        if (done == 0) {
            continue;
        }
        if (done < 0) {
            Log::Error("LocalNotification: lost track of notify-send for \"" + m_runs[i].title +
                       "\": " + std::strerror(errno));
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const std::string how = WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                                      : "signal " + std::to_string(WTERMSIG(status));
            Log::Warning("LocalNotification: notify-send failed for \"" + m_runs[i].title + "\" (" + how +
                         "); the desktop may have no notification service");
        }
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
