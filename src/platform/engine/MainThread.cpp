/*
 * Queues callables from many threads and runs them, in posting order, on the thread that calls
 * Drain.
 */
#include "platform/engine/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::thread::id g_main = std::this_thread::get_id();
}  // namespace

void MainThread::Bind() {
    g_main = std::this_thread::get_id();
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == g_main;
}

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(work));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        // Swapped out under the lock but run without it, so work may call Post; such work waits
        // for the next Drain.
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
    }
    for (auto& work : batch) {
        work();
    }
}
