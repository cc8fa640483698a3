// Attempts per source address: the bucket itself, and a real host that refuses a flood from one
// address while others still get in.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include "LogLines.h"
#include "ServicesFixture.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/EnetLibrary.h"
#include "platform/services/ServiceConnection.h"
#include "server/RateLimiter.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

using Clock = RateLimiter::Clock;
using std::chrono::milliseconds;

// Attempts from one address at the given times (ms from the start); what was allowed.
struct BucketCase {
    // Becomes the test's name through the generator below, so it has to be unique in the table and
    // made of characters GoogleTest accepts there.
    const char* name;
    RateLimiter::Limit limit;
    // Must not run backwards: the attempts go to one limiter in this order, and there is one entry
    // here for each character of the expected string.
    std::vector<int> atMillis;
    std::string allowed;  // one character an attempt: '+' allowed, '-' refused
};

void PrintTo(const BucketCase& c, std::ostream* os) {
    *os << c.name;
}

class RateLimiterTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(RateLimiterTest, AllowsTheBurstThenTheRate) {
    const BucketCase& c = GetParam();
    RateLimiter limiter(c.limit);
    const Clock::time_point start = Clock::now();
    std::string allowed;
    for (int at : c.atMillis) {
        // The time is handed in, not read from the clock, so seconds of refilling are tested
        // without sleeping.
        allowed += limiter.Take("10.0.0.1", start + milliseconds(at)).allowed ? '+' : '-';
    }
    EXPECT_EQ(c.allowed, allowed);
}

// A limit is the rate a second, then the burst. With {10, 2} two attempts at 0 ms empty the bucket
// and the third is refused; 100 ms bring back one, so 100 and 200 pass, 250 has half an attempt
// and is refused, and 300 passes. That the last one passes shows that a refusal costs nothing.
// Five idle seconds would earn fifty, yet two pass at 5000 ms.
INSTANTIATE_TEST_SUITE_P(
    Buckets, RateLimiterTest,
    ::testing::Values(
        BucketCase{"BurstAtOnceThenRefused", {1, 3}, {0, 0, 0, 0, 0}, "+++--"},
        BucketCase{"RefillsAtTheRate", {10, 2}, {0, 0, 0, 100, 200, 250, 300}, "++-++-+"},
        BucketCase{"NeverBeyondTheBurst", {10, 2}, {0, 5000, 5000, 5000}, "+++-"},
        BucketCase{"ASteadyPaceUnderTheRateIsNeverRefused", {2, 1}, {0, 500, 1000, 1500, 2000}, "+++++"}),
    [](const ::testing::TestParamInfo<BucketCase>& info) { return std::string(info.param.name); });

TEST(RateLimiterTest, AddressesHaveBucketsOfTheirOwn) {
    RateLimiter limiter({1, 1});
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(limiter.Take("10.0.0.1", start).allowed);
    EXPECT_FALSE(limiter.Take("10.0.0.1", start).allowed);
    EXPECT_TRUE(limiter.Take("10.0.0.2", start).allowed);
    EXPECT_EQ("10.0.0.1", RateLimiter::HostOf("10.0.0.1:4567"));
}

TEST(RateLimiterAllowsTest, TellsWhetherAnAttemptWouldPassWithoutTakingIt) {
    RateLimiter limiter({1, 2});
    const Clock::time_point start = Clock::now();
    // Five questions against a burst of two: had asking cost anything, the two Takes below would
    // fail.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(limiter.Allows("10.0.0.1", start));
    }
    EXPECT_TRUE(limiter.Take("10.0.0.1", start).allowed);
    EXPECT_TRUE(limiter.Take("10.0.0.1", start).allowed);
    EXPECT_FALSE(limiter.Allows("10.0.0.1", start));
    EXPECT_FALSE(limiter.Take("10.0.0.1", start).allowed);
    // At one a second, 1000 ms bring back exactly the one attempt needed.
    EXPECT_TRUE(limiter.Allows("10.0.0.1", start + milliseconds(1000)));
    EXPECT_TRUE(limiter.Allows("10.0.0.2", start));
}

class RateLimitHostTest : public ServicesFixture {
protected:
    LogCapture log;
};

TEST_F(RateLimitHostTest, AConnectionFloodFromOneAddressIsRefusedAndOthersStillGetIn) {
    ASSERT_TRUE(EnetLibrary::Ensure());
    // 100 connections at once from 127.0.0.2, more than its burst of 60.
    constexpr int kFlood = 100;
    ENetAddress local{};
    enet_address_set_host(&local, "127.0.0.2");
    ENetHost* flood = enet_host_create(&local, kFlood, 1, 0, 0);
    ASSERT_NE(nullptr, flood);
    ENetAddress host{};
    enet_address_set_host(&host, "127.0.0.1");
    host.port = Endpoint().port;
    for (int i = 0; i < kFlood; ++i) {
        ASSERT_NE(nullptr, enet_host_connect(flood, &host, 1, 0));
    }
    int refused = 0;
    int connected = 0;
    auto pumpFlood = [&] {
        ENetEvent event;
        // A timeout of zero takes what is there and returns, so the surrounding wait is not held
        // up.
        while (enet_host_service(flood, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                ++connected;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT &&
                       event.data == sv::DISCONNECT_RATE_LIMITED) {
                ++refused;
            }
        }
    };
    const std::string key = "Host: refused connections from 127.0.0.2 (over its rate of connections)";
    EXPECT_TRUE(PumpUntil(
        [&] {
            // The flood is a bare ENet host and no player PumpUntil is given, so the condition has
            // to service it itself.
            pumpFlood();
            // At least 100 - 60 = 40 refusals must reach the flood; the summary line comes later
            // than the refusals, so it is waited for as well.
            return refused >= kFlood - 60 && CountLines(log, key + ": ") > 0;
        },
        {}));
    // A line at once and one when its second is over, with every refusal counted: the flood's, and
    // any connect ENet sent again after its refusal.
    const SummedLines summed(log, "Host: refused a connection from 127.0.0.2:", key);
    // One burst of refusals gives a line and a summary; four leaves room for refusals that spill
    // into a second such pair.
    EXPECT_LE(summed.lines + summed.summaries, 4u);
    EXPECT_GE(summed.total, static_cast<uint64_t>(refused));
    EXPECT_LE(summed.total, static_cast<uint64_t>(kFlood));

    // A player elsewhere is not held up by it.
    auto player = SignedIn("guest");
    EXPECT_TRUE(player->auth->signedIn());
    enet_host_destroy(flood);
}

TEST_F(RateLimitHostTest, ASignInFloodIsRefusedWithItsCode) {
    auto connection = std::make_unique<ServiceConnection>("Test", Endpoint());
    ASSERT_TRUE(connection->Connect());
    std::vector<int32_t> codes;
    constexpr int kAttempts = 60;  // twice the burst
    for (int i = 0; i < kAttempts; ++i) {
        sv::Envelope request;
        request.mutable_sign_in_guest();
        connection->Request(request,
                            [&](const sv::Response& response) { codes.push_back(response.return_code()); });
    }
    ASSERT_TRUE(PumpUntil(
        [&] {
            connection->Service();
            return codes.size() == kAttempts;
        },
        {}));
    const auto refused = std::count(codes.begin(), codes.end(), sv::RATE_LIMITED);
    // Well under the 30 beyond the burst, because the bucket refills while the requests are on
    // their way.
    EXPECT_GE(refused, 10);
    EXPECT_EQ(kAttempts, refused + std::count(codes.begin(), codes.end(), sv::OK));
    const std::string key = "Host: guest sign-in refused (-7) from 127.0.0.1";
    ASSERT_TRUE(PumpUntil(
        [&] {
            connection->Service();
            return CountLines(log, key + ": ") > 0;
        },
        {}));
    const SummedLines summed(log, "guest sign-in refused (-7): too many sign-ins", key);
    EXPECT_EQ(1u, summed.lines);
    EXPECT_EQ(1u, summed.summaries);
    // The summary's count has to agree with the refusals the client was answered, one for one.
    EXPECT_EQ(static_cast<uint64_t>(refused), summed.total);
}

}  // namespace
