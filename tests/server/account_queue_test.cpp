// One account's jobs one after the other in the order asked, other accounts beside them, and the
// bound of what one account may have waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/economy/AccountQueue.h"

namespace {

TEST(AccountQueueTest, AnAccountsJobsRunOneAtATimeInOrderWhileOtherAccountsGoOn) {
    AccountQueue queue;
    std::vector<std::string> ran;
    std::vector<AccountQueue::Done> running;
    auto job = [&](std::string name) {
        return [&ran, &running, name](AccountQueue::Done done) {
            ran.push_back(name);
            running.push_back(std::move(done));
        };
    };
    ASSERT_TRUE(queue.Add("a", job("a1")));
    ASSERT_TRUE(queue.Add("a", job("a2")));
    ASSERT_TRUE(queue.Add("b", job("b1")));
    EXPECT_EQ((std::vector<std::string>{"a1", "b1"}), ran);
    EXPECT_EQ(3u, queue.size());

    running[1]();  // b1 ends: a2 still waits for a1
    EXPECT_EQ(2u, ran.size());
    running[0]();
    EXPECT_EQ((std::vector<std::string>{"a1", "b1", "a2"}), ran);
    running[2]();
    EXPECT_EQ(0u, queue.size());
    ASSERT_TRUE(queue.Add("a", job("a3")));
    EXPECT_EQ("a3", ran.back());
}

TEST(AccountQueueTest, AJobThatEndsAtOnceStartsTheNextAndAFullAccountRefusesMoreOfItsClients) {
    AccountQueue queue;
    int ranAtOnce = 0;
    AccountQueue::Done held;
    ASSERT_TRUE(queue.Add("a", [&](AccountQueue::Done done) { held = std::move(done); }));
    for (size_t i = 1; i < AccountQueue::kMaxPerAccount; ++i) {
        ASSERT_TRUE(queue.Add("a", [&](AccountQueue::Done done) {
            ++ranAtOnce;
            done();
        }));
    }
    EXPECT_FALSE(queue.Add("a", [](AccountQueue::Done done) { done(); }));
    EXPECT_TRUE(queue.Add("b", [](AccountQueue::Done done) { done(); }));
    // The host's own work is never crowded out by a client's.
    bool hostRan = false;
    EXPECT_TRUE(queue.Add(
        "a",
        [&](AccountQueue::Done done) {
            hostRan = true;
            done();
        },
        AccountQueue::From::Host));
    EXPECT_EQ(0, ranAtOnce);
    held();
    EXPECT_EQ(static_cast<int>(AccountQueue::kMaxPerAccount) - 1, ranAtOnce);
    EXPECT_TRUE(hostRan);
    EXPECT_EQ(0u, queue.size());
}

}  // namespace
