#pragma once

#include <atomic>
#include <thread>

class Automation;

// Reads the channel's commands from a file descriptor (standard input) on a thread of its own and
// hands each complete line to the channel, so a slow or silent operator never holds up a frame.
// At the end of the input the channel is told, and it quits the game once it has answered.
class AutomationReader {
public:
    AutomationReader(Automation& channel, int fd) : m_channel(channel), m_fd(fd) {}
    ~AutomationReader() { Stop(); }
    AutomationReader(const AutomationReader&) = delete;
    AutomationReader& operator=(const AutomationReader&) = delete;

    void Start();
    // Ends the thread within a fraction of a second, even while nothing is typed.
    void Stop();

private:
    void Read();

    Automation& m_channel;
    int m_fd;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
