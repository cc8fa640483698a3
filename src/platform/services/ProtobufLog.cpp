/*
 * Routes libprotobuf's log lines into our own log. Install sets Handle as the process-wide
 * handler; lines below fatal go through one LogSummary, which Handle and Flush share under a mutex
 * because protobuf logs on whichever thread is using it.
 */
#include "platform/services/ProtobufLog.h"

#include <google/protobuf/stubs/logging.h>

#include <mutex>
#include <string>

#include "platform/engine/LogSummary.h"
#include "platform/engine/LogText.h"

namespace {

// A line carries at most this much of protobuf's message.
constexpr size_t kMessageBytes = 200;

struct Summed {
    std::mutex mutex;
    LogSummary summary;
};

Summed& State() {
    static Summed state;
    return state;
}

void Handle(google::protobuf::LogLevel level, const char* file, int line, const std::string& message) {
    const std::string text = "Protobuf: " + LogText::Client(message, kMessageBytes) + " (" + file + ":" +
                             std::to_string(line) + ")";
    // Written at once and outside the summary: protobuf throws or aborts after a fatal line, so a
    // count waiting for Flush might be lost.
    if (level == google::protobuf::LOGLEVEL_FATAL) {
        Log::Error(text);
        return;
    }
    const LogLevel ours = level == google::protobuf::LOGLEVEL_INFO ? LogLevel::Info : LogLevel::Warning;
    Summed& state = State();
    std::lock_guard lock(state.mutex);
    // The key is the place in protobuf without the message, so differing texts from one place are
    // summed together.
    state.summary.Write(ours, std::string("Protobuf: lines of ") + file + ":" + std::to_string(line), text,
                        LogSummary::Clock::now());
}

}  // namespace

void ProtobufLog::Install() {
    static const bool installed = [] {
        google::protobuf::SetLogHandler(&Handle);
        return true;
    }();
    (void)installed;
}

void ProtobufLog::Flush() {
    Summed& state = State();
    std::lock_guard lock(state.mutex);
    state.summary.Flush(LogSummary::Clock::now());
}
