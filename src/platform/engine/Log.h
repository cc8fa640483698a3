#pragma once

#include <filesystem>
#include <string>
#include <string_view>

enum class LogLevel { Info, Warning, Error };

// Receives every line written to the log; the standard-error and file writers are built in,
// captures for tests attach here.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// The game's log: every line goes to standard error, to the log file of the profile folder once
// it is open, and to every attached sink. Safe to call from any thread.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Appends to this file from now on; returns false (and says so on standard error) when it cannot.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static void SetConsole(bool enabled);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);

    static const char* LevelName(LogLevel level);
};
