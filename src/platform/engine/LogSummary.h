#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Log.h"

// Lines that an outsider can cause at will (refused requests, dropped packets, refused connections),
// written at most twice a second for each cause: the first at once, the rest counted and written as
// one line with their true count once its second is over. A flood thus costs the log a line or two a
// second and still says how big it was.
class LogSummary {
public:
    using Clock = std::chrono::steady_clock;

    // `key` names the cause and where it comes from ("Host: document read refused (-6) from 10.1.2.3");
    // `line` is the whole line of this one.
    void Write(LogLevel level, std::string_view key, std::string_view line, Clock::time_point now);
    // Writes the counts whose second is over; call it often (every turn of a loop).
    void Flush(Clock::time_point now);
    // Writes every count now.
    void FlushAll();

    // Causes summed at once; past it, new ones are summed under one key of their own.
    static constexpr size_t kMaxKeys = 512;

private:
    struct Cause {
        LogLevel level = LogLevel::Warning;
        Clock::time_point since;
        uint64_t unwritten = 0;
        std::string lastLine;
    };
    void WriteCount(const std::string& key, Cause& cause);

    std::unordered_map<std::string, Cause> m_dicCauses;
};
