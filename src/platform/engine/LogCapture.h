#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

// Records every log line written while it lives, so tests can assert exact messages.
class LogCapture : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view message) override;

    std::vector<Entry> Entries() const;
    // Messages of one level, in the order they were written.
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(LogLevel level, const std::string& message) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};
