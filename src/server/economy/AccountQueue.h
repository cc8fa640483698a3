#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

// The work on each account's document, one job at a time in the order it was asked: a job reads
// the document, decides and writes, and the account's next job starts only once it is done, so it
// reads what the one before wrote. Accounts do not wait for one another.
class AccountQueue {
public:
    // Called by the job exactly once, when it is over (its write answered, or nothing to write).
    using Done = std::function<void()>;
    using Job = std::function<void(Done done)>;

    // Who asks: a client's requests are bounded, the host's own work (a battle's settlement) is not,
    // so a client cannot crowd it out.
    enum class From { Client, Host };

    // Jobs of its clients one account may have asked and not finished; one connection could flood
    // it otherwise.
    static constexpr size_t kMaxPerAccount = 64;

    // Runs `job` now when the account has none, else after those before it. False, and nothing
    // queued, when a client's job finds the account with kMaxPerAccount already.
    bool Add(const std::string& account, Job job, From from = From::Client);
    // Jobs running or waiting, of every account.
    size_t size() const { return m_nJobs; }

private:
    void Start(const std::string& account);
    void Finish(const std::string& account);

    // The front job of an account is the running one (moved out while it runs).
    std::unordered_map<std::string, std::deque<Job>> m_dicJobs;
    size_t m_nJobs = 0;
};
