/*
 * Thins out repeated log lines using one map entry per key. Write logs a key's first line and only
 * counts later ones, keeping the newest text. Flush reports those counts, so counted lines wait in
 * memory until it or FlushAll runs.
 */
#include "platform/engine/LogSummary.h"

namespace {

constexpr auto kWindow = std::chrono::seconds(1);
constexpr std::string_view kOtherKey = "Log: lines of other causes";

}  // namespace

void LogSummary::Write(LogLevel level, std::string_view key, std::string_view line, Clock::time_point now) {
    // A known key keeps its entry when the map is full; only new keys fold into the shared one, so
    // the map holds at most 513 entries.
    if (m_dicCauses.size() >= kMaxKeys && m_dicCauses.find(std::string(key)) == m_dicCauses.end()) {
        key = kOtherKey;
    }
    auto [it, fresh] = m_dicCauses.try_emplace(std::string(key));
    Cause& cause = it->second;
    if (fresh) {
        cause.level = level;
        cause.since = now;
        Log::Write(level, line);
        return;
    }
    ++cause.unwritten;
    cause.lastLine.assign(line);
}

void LogSummary::WriteCount(const std::string& key, Cause& cause) {
    Log::Write(cause.level, key + ": " + std::to_string(cause.unwritten) +
                                " more within a second; the last: " + cause.lastLine);
    cause.unwritten = 0;
    cause.lastLine.clear();
}

void LogSummary::Flush(Clock::time_point now) {
    for (auto it = m_dicCauses.begin(); it != m_dicCauses.end();) {
        Cause& cause = it->second;
        if (now - cause.since < kWindow) {
            ++it;
            continue;
        }
        if (cause.unwritten == 0) {
            // A quiet second: the next one is written at once again.
            it = m_dicCauses.erase(it);
            continue;
        }
        WriteCount(it->first, cause);
        // The entry stays with a new window, so the next line is counted, not written at once. Of
        // 40 lines in the first second, one is written and 39 are reported here.
        cause.since = now;
        ++it;
    }
}

void LogSummary::FlushAll() {
    for (auto& [key, cause] : m_dicCauses) {
        if (cause.unwritten > 0) {
            WriteCount(key, cause);
        }
    }
    m_dicCauses.clear();
}
