/*
 * Keeps a bucket of tokens per key and computes refills only when a key is looked at, so no timer
 * is needed.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace {

constexpr auto kSweepEvery = std::chrono::seconds(10);

double Seconds(RateLimiter::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

std::string_view RateLimiter::HostOf(std::string_view address) {
    const size_t colon = address.rfind(':');
    return colon == std::string_view::npos ? address : address.substr(0, colon);
}

RateLimiter::Verdict RateLimiter::Take(std::string_view address, Clock::time_point now) {
    if (now - m_cSweptAt >= kSweepEvery) {
        Sweep(now);
    }
    auto [it, fresh] = m_dicBuckets.try_emplace(std::string(address));
    Bucket& bucket = it->second;
    if (fresh) {
        bucket.tokens = m_cLimit.burst;
    } else {
        bucket.tokens = Refilled(bucket, now);
    }
    // Set on refusals too; the part of a token gained so far is already in the bucket.
    bucket.filledAt = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return Verdict{};
    }
    return Verdict{false};
}

bool RateLimiter::Allows(std::string_view address, Clock::time_point now) const {
    auto it = m_dicBuckets.find(std::string(address));
    if (it == m_dicBuckets.end()) {
        return m_cLimit.burst >= 1;
    }
    return Refilled(it->second, now) >= 1;
}

// With a burst of 5 and 2 per second, a bucket left at 1 token holds min(5, 1 + 1.5 * 2) = 4 after
// 1.5 seconds.
double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    return std::min(m_cLimit.burst, bucket.tokens + Seconds(now - bucket.filledAt) * m_cLimit.perSecond);
}

void RateLimiter::Sweep(Clock::time_point now) {
    m_cSweptAt = now;
    const double refill = m_cLimit.perSecond > 0 ? m_cLimit.burst / m_cLimit.perSecond : 0;
    std::erase_if(m_dicBuckets,
                  [&](const auto& entry) { return Seconds(now - entry.second.filledAt) >= refill; });
}
