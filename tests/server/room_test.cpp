// The time to live of a room's members and of the room, on the relay's own clock; its event cache.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "server/Limits.h"
#include "server/relay/Room.h"

namespace sv = sparkduel::services;

namespace {

struct TtlCase {
    const char* name;
    int32_t playerTtl;
    int32_t emptyTtl;
    int64_t later;    // milliseconds after the only member dropped
    bool memberKept;  // still there to rejoin
    bool roomExpired;
};

void PrintTo(const TtlCase& c, std::ostream* os) {
    *os << c.name;
}

class RoomTtl : public ::testing::TestWithParam<TtlCase> {};

TEST_P(RoomTtl, KeepsADroppedMemberAndTheRoomForTheirTimes) {
    sv::RoomOptions options;
    options.set_max_players(2);
    options.set_player_ttl_ms(GetParam().playerTtl);
    options.set_empty_room_ttl_ms(GetParam().emptyTtl);
    Room room("app", "1234", "lobby", options);
    const int32_t actor = room.Add("user", 7).actorNumber;
    room.Drop(actor, 1000);
    room.ExpireInactive(1000 + GetParam().later);
    EXPECT_EQ(GetParam().memberKept, room.FindUser("user") != nullptr);
    EXPECT_EQ(GetParam().roomExpired, room.Expired(1000 + GetParam().later));
}

INSTANTIATE_TEST_SUITE_P(
    Times, RoomTtl,
    ::testing::Values(TtlCase{"NoPlayerTtlRemovesAtOnce", 0, 0, 0, false, true},
                      TtlCase{"WithinPlayerTtl", 120000, 120000, 119999, true, false},
                      TtlCase{"PlayerTtlOver", 120000, 120000, 120000, false, true},
                      TtlCase{"InactiveMemberOutlivesEmptyTtl", 120000, 0, 60000, true, false},
                      TtlCase{"EmptyTtlOutlivesMember", 0, 5000, 4999, false, false},
                      TtlCase{"ForeverMemberDoesNotHoldTheRoom", -1, 5000, 5000, true, true}),
    [](const ::testing::TestParamInfo<TtlCase>& info) { return std::string(info.param.name); });

TEST(RoomTest, InactiveMembersHoldTheirPlacesAndComeBackAsTheSameActor) {
    sv::RoomOptions options;
    options.set_max_players(2);
    options.set_player_ttl_ms(120000);
    Room room("app", "r", "lobby", options);
    const int32_t first = room.Add("a", 1).actorNumber;
    room.Add("b", 2);
    EXPECT_TRUE(room.Drop(first, 0));
    EXPECT_TRUE(room.full());
    EXPECT_EQ(1u, room.activeCount());
    ASSERT_TRUE(room.FindUser("a"));
    EXPECT_EQ(first, room.FindUser("a")->actorNumber);
}

}  // namespace

namespace {

// The cache keeps every event as raised until one of its bounds, and refuses the one past it.
TEST(RoomCache, KeepsEventsInOrderUpToItsBoundOfBytesAndRefusesTheNext) {
    Room room("app", "1234", "lobby", sv::RoomOptions());
    const std::string big(8 * 1024, 'b');
    size_t kept = 0;
    while (room.Cache(static_cast<uint32_t>(kept % 200), static_cast<int32_t>(kept % 2 + 1),
                      kept % 3 == 0 ? std::string("short") : big)) {
        ++kept;
    }
    ASSERT_EQ(room.cachedEvents(), kept);
    EXPECT_LE(room.cacheBytes(), Limits::kRoomCacheBytes);
    EXPECT_GT(room.cacheBytes() + big.size(), Limits::kRoomCacheBytes);
    for (size_t i = 0; i < kept; ++i) {
        const Room::CachedEvent event = room.CachedAt(i);
        ASSERT_EQ(event.code, i % 200) << i;
        ASSERT_EQ(event.sender, static_cast<int32_t>(i % 2 + 1)) << i;
        ASSERT_EQ(event.content, i % 3 == 0 ? std::string_view("short") : std::string_view(big)) << i;
    }
    // Small events still fit where a large one does not, up to the bound of events.
    EXPECT_TRUE(room.Cache(1, 1, "x"));
}

}  // namespace
