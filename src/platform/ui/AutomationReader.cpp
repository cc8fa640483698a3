#include "platform/ui/AutomationReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"
#include "platform/ui/Automation.h"

namespace {
// How long one wait for input lasts before the thread looks whether it should stop.
constexpr int kPollMilliseconds = 100;
}  // namespace

void AutomationReader::Start() {
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread([this] { Read(); });
    }
}

void AutomationReader::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void AutomationReader::Read() {
    std::string line;
    // A line past the channel's limit is kept only up to one byte over it, so the channel can
    // refuse it; the rest of it is dropped up to its end.
    bool overlong = false;
    char buffer[4096];
    while (!m_stop) {
        pollfd wait{m_fd, POLLIN, 0};
        int ready = ::poll(&wait, 1, kPollMilliseconds);
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            continue;
        }
        ssize_t got = ready < 0 ? -1 : ::read(m_fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            Log::Error(std::string("Automation: reading the commands failed: ") + std::strerror(errno));
        }
        if (got <= 0) {
            if (!line.empty()) {
                m_channel.Submit(std::move(line));
            }
            m_channel.InputClosed();
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            char c = buffer[i];
            if (c == '\n') {
                m_channel.Submit(std::move(line));
                line.clear();
                overlong = false;
            } else if (!overlong) {
                line.push_back(c);
                overlong = line.size() > Automation::kMaxLineBytes;
            }
        }
    }
}
