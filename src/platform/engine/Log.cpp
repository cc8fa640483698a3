/*
 * Turns each message into one escaped line and sends it to standard error, an optional log file
 * and the registered sinks. Info, Warning and Error all end in Write, which works under the one
 * mutex that also guards the settings and the sink list. No setup is needed for console output,
 * which starts on; a file joins after OpenFile.
 */
#include "platform/engine/Log.h"

#include "platform/engine/LogText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool console = true;
    std::vector<LogSink*> sinks;
};

// Built on the first call, so logging already works while other static objects are being
// constructed.
LogState& State() {
    static LogState state;
    return state;
}

std::string Timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view raw) {
    // One entry is one line, whatever its text holds.
    const std::string message = LogText::Escape(raw);
    LogState& s = State();
    // Held through the sink calls too, so a sink must not log or add or remove sinks from its own
    // Write: the mutex is not recursive.
    std::lock_guard lock(s.mutex);
    if (s.console || s.file.is_open()) {
        std::string line = Timestamp() + " [" + LevelName(level) + "] " + message + "\n";
        if (s.console) {
            std::cerr << line << std::flush;
        }
        if (s.file.is_open()) {
            s.file << line << std::flush;
        }
    }
    // Sinks get the escaped text without time or level prefix, even with console and file both
    // off.
    for (LogSink* sink : s.sinks) {
        sink->Write(level, message);
    }
}

bool Log::OpenFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An open stream refuses a second open, so the old file goes first; if the new one fails, file
    // output stays off.
    s.file.close();
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) {
        std::cerr << "log: cannot open log file " << path.string() << "\n";
        return false;
    }
    return true;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
}

void Log::SetConsole(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::AddSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Drops every entry of this pointer, so a sink added twice needs one removal.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}
