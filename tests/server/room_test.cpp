// The time to live of a room's members and of the room, on the relay's own clock.
#include <gtest/gtest.h>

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
