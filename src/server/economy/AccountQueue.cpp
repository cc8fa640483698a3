/*
 * Runs the jobs of each account one at a time in the order added, while different accounts do not
 * wait for each other.
 */
#include "server/economy/AccountQueue.h"

bool AccountQueue::Add(const std::string& account, Job job, From from) {
    std::deque<Job>& jobs = m_dicJobs[account];
    if (from == From::Client && jobs.size() >= kMaxPerAccount) {
        return false;
    }
    jobs.push_back(std::move(job));
    ++m_nJobs;
    if (jobs.size() == 1) {
        Start(account);
    }
    return true;
}

void AccountQueue::Start(const std::string& account) {
    // Moved out first: a job that finishes at once must not pop itself while it runs.
    Job job = std::move(m_dicJobs[account].front());
    job([this, account] { Finish(account); });
}

// The running job keeps its place at the front until here, so Add finds a size of 1 only when the
// account was idle.
void AccountQueue::Finish(const std::string& account) {
    auto it = m_dicJobs.find(account);
    if (it == m_dicJobs.end() || it->second.empty()) {
        return;
    }
    it->second.pop_front();
    --m_nJobs;
    if (it->second.empty()) {
        m_dicJobs.erase(it);
        return;
    }
    Start(account);
}
