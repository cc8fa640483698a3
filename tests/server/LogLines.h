#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/LogCapture.h"

// Reading the host's log in tests: lines that hold a text, and causes the host sums a second at a time.
inline size_t CountLines(const LogCapture& log, const std::string& part) {
    size_t count = 0;
    for (const auto& entry : log.Entries()) {
        count += entry.message.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// What a summed cause wrote: its own lines (those holding `line`), its summaries (starting with
// `key`), and how many it counts in all.
struct SummedLines {
    size_t lines = 0;
    size_t summaries = 0;
    uint64_t total = 0;

    SummedLines(const LogCapture& log, const std::string& line, const std::string& key) {
        const std::string summary = key + ": ";
        for (const auto& entry : log.Entries()) {
            if (entry.message.rfind(summary, 0) == 0) {
                ++summaries;
                total += std::stoull(entry.message.substr(summary.size()));
            } else if (entry.message.find(line) != std::string::npos) {
                ++lines;
                ++total;
            }
        }
    }
};
