/*
 * Collects log lines in one mutex-guarded list: construction attaches the object to the log,
 * destruction detaches it, and in between Write appends while the queries read under the same
 * lock.
 */
#include "platform/engine/LogCapture.h"

#include <algorithm>

LogCapture::LogCapture() {
    Log::AddSink(this);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(this);
}

void LogCapture::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({level, std::string(message)});
}

// Returns a copy, so a caller can walk it without holding the lock while other threads go on
// logging.
std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const Entry& e : m_entries) {
        if (e.level == level) {
            out.push_back(e.message);
        }
    }
    return out;
}

bool LogCapture::Contains(LogLevel level, const std::string& message) const {
    std::lock_guard lock(m_mutex);
    // The whole message must match; a part of it is not enough.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.level == level && e.message == message; });
}

void LogCapture::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}
