// The time to live of a room's members and of the room, on the relay's own clock; its master client,
// its closing and its event cache.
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

// A battle room as the game keeps it: two places, players and the room kept for two minutes.
Room BattleRoom() {
    sv::RoomOptions options;
    options.set_max_players(2);
    options.set_player_ttl_ms(120000);
    options.set_empty_room_ttl_ms(120000);
    return Room("app", "r", "lobby", options);
}

TEST(RoomTest, InactiveMembersHoldTheirPlacesAndComeBackAsTheSameActor) {
    Room room = BattleRoom();
    const int32_t first = room.Add("a", 1).actorNumber;
    room.Add("b", 2);
    EXPECT_TRUE(room.Drop(first, 0));
    EXPECT_TRUE(room.full());
    EXPECT_EQ(1u, room.activeCount());
    ASSERT_TRUE(room.FindUser("a"));
    EXPECT_EQ(first, room.FindUser("a")->actorNumber);
}

// The master is the maker, then the active member with the lowest actor number; none while nobody is
// active, and then whoever enters next.
TEST(RoomTest, TheMasterMovesToTheLowestActiveActorAndWaitsForTheNextToEnter) {
    Room room = BattleRoom();  // Add takes members past the places; the relay checks them
    const int32_t a = room.Add("a", 1).actorNumber;
    const int32_t b = room.Add("b", 2).actorNumber;
    const int32_t c = room.Add("c", 3).actorNumber;
    EXPECT_EQ(a, room.masterActor());
    room.Drop(b, 0);
    EXPECT_EQ(a, room.masterActor()) << "another member's drop moves nothing";
    room.Drop(a, 0);
    EXPECT_EQ(c, room.masterActor()) << "b is inactive: c is the lowest active";
    room.Reactivate(*room.FindUser("b"), 4);
    EXPECT_EQ(c, room.masterActor()) << "coming back does not take the master's place";
    room.Remove(c, 0);
    EXPECT_EQ(b, room.masterActor());
    room.Drop(b, 0);
    EXPECT_EQ(0, room.masterActor());
    EXPECT_EQ(0, room.State(0).master_actor_number());
    room.Reactivate(*room.FindUser("a"), 5);
    EXPECT_EQ(a, room.State(a).master_actor_number()) << "the first to enter an empty room";
    room.Remove(a, 0);
    const int32_t d = room.Add("d", 6).actorNumber;
    EXPECT_EQ(d, room.masterActor());
}

// What a battle room's members may still change once it is closed.
TEST(RoomTest, AClosedRoomStaysClosedAndARefusedChangeChangesNothing) {
    Room room = BattleRoom();
    std::string error;
    sv::SetRoomOptions close;
    close.set_is_open(false);
    close.set_is_visible(false);
    ASSERT_EQ(sv::OK, room.Apply(close, RelayLimits{}, &error)) << error;

    sv::SetRoomOptions reopen;
    reopen.set_is_open(true);
    reopen.set_max_players(3);
    reopen.set_player_ttl_ms(0);
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, room.Apply(reopen, RelayLimits{}, &error));
    EXPECT_EQ(error, "the room was closed and stays closed");
    EXPECT_FALSE(room.open());
    EXPECT_EQ(2, room.maxPlayers());
    EXPECT_EQ(120000, room.State(0).player_ttl_ms());

    // The game's reset closes it again as it leaves, and keeps nobody.
    sv::SetRoomOptions reset = close;
    reset.set_player_ttl_ms(0);
    EXPECT_EQ(sv::OK, room.Apply(reset, RelayLimits{}, &error)) << error;
    EXPECT_EQ(0, room.State(0).player_ttl_ms());
}

}  // namespace

namespace {

// The cache keeps every event as raised until one of its bounds, and refuses the one past it; what it
// holds in memory is foretold before each event and never more than its bounds.
TEST(RoomCache, KeepsEventsInOrderUpToItsBoundOfBytesAndRefusesTheNext) {
    Room room("app", "1234", "lobby", sv::RoomOptions());
    const std::string big(8 * 1024, 'b');
    const std::string small = "short";
    size_t kept = 0;
    while (true) {
        const std::string& content = kept % 3 == 0 ? small : big;
        const size_t foretold = room.CacheMemoryWith(content.size());
        if (!room.Cache(static_cast<uint32_t>(kept % 200), static_cast<int32_t>(kept % 2 + 1), content)) {
            break;
        }
        ASSERT_EQ(foretold, room.cacheMemory()) << kept;
        ++kept;
    }
    ASSERT_EQ(room.cachedEvents(), kept);
    EXPECT_LE(room.cacheBytes(), Limits::kRoomCacheBytes);
    EXPECT_GT(room.cacheBytes() + big.size(), Limits::kRoomCacheBytes);
    // The contents within their bound, and places of 16 bytes for at most twice the events kept.
    EXPECT_LE(room.cacheMemory(), Limits::kRoomCacheBytes + 2 * kept * 16);
    for (size_t i = 0; i < kept; ++i) {
        const Room::CachedEvent event = room.CachedAt(i);
        ASSERT_EQ(event.code, i % 200) << i;
        ASSERT_EQ(event.sender, static_cast<int32_t>(i % 2 + 1)) << i;
        ASSERT_EQ(event.content, i % 3 == 0 ? small : big) << i;
    }
    // Small events still fit where a large one does not, up to the bound of events.
    EXPECT_TRUE(room.Cache(1, 1, "x"));
}

}  // namespace
