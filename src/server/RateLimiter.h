#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Attempts per key (a source address, an account), as a bucket of tokens each: a key may spend
// `burst` at once and gets `perSecond` back every second. A flood from one key is refused without
// costing the others anything; its callers log it through a LogSummary.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    struct Limit {
        double perSecond = 0;
        double burst = 0;
    };

    // What to do with one attempt.
    struct Verdict {
        bool allowed = true;
    };

    explicit RateLimiter(Limit limit) : m_cLimit(limit) {}

    Verdict Take(std::string_view address, Clock::time_point now);
    // Whether an attempt now would be allowed; takes nothing.
    bool Allows(std::string_view address, Clock::time_point now) const;

    // The address of "host:port", for keys.
    static std::string_view HostOf(std::string_view address);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filledAt;
    };
    // The tokens the bucket holds at `now`, refilled since it was last taken from.
    double Refilled(const Bucket& bucket, Clock::time_point now) const;
    // Forgets the addresses whose bucket has filled again, so the table holds only recent ones.
    void Sweep(Clock::time_point now);

    Limit m_cLimit;
    std::unordered_map<std::string, Bucket> m_dicBuckets;
    Clock::time_point m_cSweptAt;
};
