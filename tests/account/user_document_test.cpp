/*
 * Follows a player's document between the store and the game's memory: made by the host on a first
 * sign-in, loaded on a later one, adjusted where a stored value does not fit, and saved when the
 * player changes a choice. The tests hand a document to SignIn and compare the game's state with
 * it; a second sign-in within a test is preceded by a reset of the user. The fake store keeps two
 * lists, writes by the game and operations asked of the host, and a test clears them before the
 * step it measures. Periodic saves and the change of day are reached by ticking frames and
 * advancing the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFixture.h"
#include "battle/BattleManager.h"
#include "economy/PlayerRecord.h"
#include "net/PhotonManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/LocalNotificationService.h"
#include "server/docs/DocJson.h"

namespace {

class UserDocumentTest : public AccountTest {
protected:
    // Scheduled notifications live in a shared service and would otherwise carry over into the
    // next test.
    void TearDown() override {
        LocalNotificationService::Instance().ClearScheduled();
        AccountTest::TearDown();
    }
    // Turns a document into text, so two of them can be compared in one check and a failure shows
    // both in readable form.
    static std::string Json(const DocMap& map) { return DocJson::Write(map); }
    // The top-level field names of each write to the user document since the last Forget.
    std::vector<std::vector<std::string>> UserWrites() const {
        std::vector<std::vector<std::string>> writes;
        for (const auto& [path, fields] : m_cStore.m_listWrite) {
            // The path has to match exactly. The device document at "User/uid-1DeviceID" begins
            // the same way but is not a write to the user.
            if (path == "User/" + std::string(kUID)) {
                // The entry is added before its fields are read, so a write without fields would
                // still show up, as an empty list.
                std::vector<std::string>& names = writes.emplace_back();
                for (const auto& [name, value] : fields) {
                    names.push_back(name);
                }
            }
        }
        return writes;
    }
    // Called after a sign-in, so that its device write and its request for a new player do not
    // count towards the step under test.
    void Forget() {
        m_cStore.m_listWrite.clear();
        m_cStore.m_listOperation.clear();
    }
    // Frames of a quarter second, the longest a frame may be, for that many seconds.
    void Seconds(int seconds) {
        for (int i = 0; i < seconds * 4; ++i) {
            Tick(0.25f);
        }
    }
};

DocMap Level(int32_t level, int64_t quantity) {
    return DocMap{{"Level", level}, {"Quantity", quantity}};
}

TEST_F(UserDocumentTest, AFirstSignInHasTheHostMakeTheNewUserDocument) {
    const int32_t today = UtilityClass::GetServerTimeDay();
    SignIn(DocValue());
    const DocMap& document = UserDocument();

    // The host made it (its layout is the economy's to test): the rules read it without a repair,
    // as of today, and it is what the game loaded.
    std::vector<std::string> repairs;
    // Reading with a repair list makes each correction visible: an empty list means the host's
    // document was already in order. The record then serves as the expected state of the game.
    const PlayerRecord made = PlayerRecord::Read(document, TableManager::Instance(), &repairs);
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(made.m_nServerTimeDay, today);
    EXPECT_EQ(data().m_nGold, made.m_nGold);
    EXPECT_EQ(data().m_nCrystal, made.m_nCrystal);
    EXPECT_EQ(data().m_nGoldenKey, made.m_nGoldenKey);
    EXPECT_TRUE(data().m_bTutorial);
    ASSERT_EQ(user().GetUserShopDic().size(), made.m_listShop.size());
    EXPECT_TRUE(UserWrites().empty()) << "the game does not write the document itself";
    // Creating the player is the only thing asked of the host during the sign-in.
    ASSERT_EQ(m_cStore.m_listOperation.size(), 1u);
    EXPECT_TRUE(m_cStore.m_listOperation[0].has_create_player());

    // This document is written by the game itself. It lies at a different path, which is why
    // UserWrites stays empty all the same.
    EXPECT_EQ(Json(m_cStore.m_dicDocument["User/uid-1DeviceID"]),
              Json(DocMap{{"UID", kUID}, {"DeviceID", Device::UniqueIdentifier()}}));

    // In memory every character and card of the tables exists; only the written ones are owned.
    const TableManager& tables = TableManager::Instance();
    const auto& deck = PlayerRecord::kNewUserDeck;
    EXPECT_EQ(user().GetUserCharDic().size(), tables.GetDicChar().size());
    for (const auto& [id, character] : user().GetUserCharDic()) {
        // Level 0 stands for "not owned": the entry exists, but only character 40001 starts at
        // level 1.
        EXPECT_EQ(character->m_nLevel, id == 40001 ? 1 : 0) << id;
    }
    EXPECT_EQ(user().GetUserCardDic().size(), tables.GetDicCard().size() - 1) << "all but the normal attack";
    for (const auto& [id, card] : user().GetUserCardDic()) {
        // std::count is non-zero exactly for the ids in the starting deck, so those cards are
        // expected at level 1 and the rest at 0.
        EXPECT_EQ(card->m_nLevel, std::count(deck.begin(), deck.end(), id) ? 1 : 0) << id;
    }
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::LOBBY);
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0) << "the title's overlay request is given back";
    EXPECT_EQ(user().GetLoginType(), LOGIN_TYPE::GUEST);
}

TEST_F(UserDocumentTest, ASecondSignInLoadsEveryFieldAndRollsNoOffers) {
    SignIn(DocValue());
    // The first sign-in only supplies a complete document to start from. This is a copy, so the
    // merge below does not touch the store.
    DocMap stored = UserDocument();
    const int64_t now = UtilityClass::GetServerTimeSecond();
    // The values are chosen to be recognisable, most of them unlike each other, so that two fields
    // read from each other's place would show. Three keys are below the maximum of five, so their
    // refill time is kept, and 100 s is too short to have earned another.
    stored.Merge(DocMap{
        {"UserData", DocMap{{"NickName", "Kim"},
                            {"GoldenKey", 3},
                            {"GoldenKeyTime", now - 100},
                            {"Gold", 1234},
                            {"Crystal", 56},
                            {"CharID", 40001},
                            {"CardDeckId", 2},
                            {"Win", 7},
                            {"Lose", 3},
                            {"Draw", 1},
                            {"Rating", 1450},
                            {"WinningStreak", 2},
                            {"RatingHighest", 1500},
                            {"WinningStreakHighest", 4},
                            {"BattleRewardADCount", 6},
                            {"ShopResetADTime", now - 50},
                            {"Tutorial", false}}},
        {"Char", DocMap{{"40001", Level(3, 7)}}},
        {"Card", DocMap{{"10001", Level(4, 2)}}},
        {"CardDeck", DocMap{{"2", DocArray{10002, 10001, 10003, 10004, 20001, 21001, 30002, 31001}}}},
        {"Shop", DocMap{{"1", DocMap{{"Purchased", true}}}}},
    });
    // Empties the store, so what the second sign-in finds can only come from the document passed
    // to it.
    m_cStore.m_dicDocument.clear();
    Forget();

    user().Reset();
    // Should the game roll offers during the load, it would do so from this seed and not continue
    // the earlier sequence, and the comparison of the offers below would notice.
    Random::InitState(1234);  // another roll would give other offers
    SignIn(DocValue(stored));

    EXPECT_TRUE(UserWrites().empty()) << "a loaded user is not written again";
    EXPECT_TRUE(m_cStore.m_listOperation.empty()) << "nor made again";
    // Every field as stored, through the record both the game and the host read it with.
    const PlayerRecord loaded = PlayerRecord::Read(stored, TableManager::Instance(), nullptr);
    // Compared with literals and not with the record read above: an error in that shared reading
    // would appear on both sides and go unnoticed.
    EXPECT_EQ(data().GetNickName(), "Kim");
    EXPECT_EQ(data().m_nGoldenKey, 3);
    EXPECT_EQ(data().m_nGoldenKeyTime, now - 100);
    EXPECT_EQ(data().m_nGold, 1234);
    EXPECT_EQ(data().m_nCrystal, 56);
    EXPECT_EQ(data().m_nCardDeckId, 2);
    EXPECT_EQ(data().m_nWin, 7);
    EXPECT_EQ(data().m_nLose, 3);
    EXPECT_EQ(data().m_nDraw, 1);
    EXPECT_EQ(data().m_nRating, 1450);
    EXPECT_EQ(data().m_nWinningStreak, 2);
    EXPECT_EQ(data().m_nRatingHighest, 1500);
    EXPECT_EQ(data().m_nWinningStreakHighest, 4);
    EXPECT_EQ(data().m_nBattleRewardADCount, 6);
    EXPECT_EQ(data().m_nShopResetADTime, now - 50);
    EXPECT_FALSE(data().m_bTutorial);
    EXPECT_EQ(user().GetUserCharID(40001)->m_nLevel, 3);
    EXPECT_EQ(user().GetUserCharID(40001)->m_nQuantity, 7);
    EXPECT_EQ(user().GetUserCardID(10001)->m_nLevel, 4);
    EXPECT_EQ(user().GetUserCardID(10001)->m_nQuantity, 2);
    EXPECT_EQ(*user().GetUserCardDeckListByDeckId(2), loaded.m_listCardDeck[2]);
    ASSERT_EQ(user().GetUserShopDic().size(), loaded.m_listShop.size());
    for (const PlayerRecord::Offer& offer : loaded.m_listShop) {
        const UserShop* shop = user().GetUserShopDic().Find(offer.m_nShopID);
        ASSERT_NE(shop, nullptr);
        // The reward's value is the rolled part of an offer, so it shows whether the stored offer
        // was taken over.
        EXPECT_EQ(shop->m_cRewardInfo.m_nValue, offer.m_cReward.m_nValue) << "the stored roll, not a new one";
        EXPECT_EQ(shop->m_bPurchased, offer.m_bPurchased);
    }
    // The expected attack is worked out separately, from the tables for character 40001 at level
    // 3, in a lambda that is called on the spot. Stats left at the level of a new character would
    // differ.
    EXPECT_EQ(user().GetUserChar()->m_cStat.GetStat(STAT_TYPE::ATTACK), [] {
        Stat stat;
        stat.Reset(TableManager::Instance(), 40001, 3, {});
        return stat.GetStat(STAT_TYPE::ATTACK);
    }()) << "the character's stats follow its loaded level";
}

TEST_F(UserDocumentTest, AStoredKeyCountAtTheMaximumClearsItsRefillTime) {
    SignIn(DocValue());
    DocMap stored = UserDocument();
    // Five keys are the maximum, so no refill is running and the stored time of 777 has no
    // meaning; it has to be 0 after loading. With three keys, as in the test above, the time is
    // kept.
    stored.Merge(DocMap{{"UserData", DocMap{{"GoldenKey", 5}, {"GoldenKeyTime", 777}, {"CardDeckId", 9}}}});
    user().Reset();
    LogCapture log;
    SignIn(DocValue(stored));
    EXPECT_EQ(data().m_nGoldenKey, 5);
    EXPECT_EQ(data().m_nGoldenKeyTime, 0);
    // The number comes from the store and is later used to pick a deck, so an unknown one is
    // replaced at load time, with a warning, and the sign-in goes on.
    EXPECT_EQ(data().m_nCardDeckId, 0) << "a deck that does not exist falls back to the first";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UserManager: stored deck 9 does not exist, deck 0 is used"));
}

TEST_F(UserDocumentTest, AStoredBattleIsRejoinedWithinFiveMinutesElseARatedOneCountsAsLost) {
    // The age of the battle decides first: 60 s is rejoined whatever its type, and exactly 300 s
    // is already too old. Then the type counts: losing a rated battle between two players at 1000
    // costs 30 points, giving 970 and one loss, while a friend battle costs nothing. The tutorial
    // case would be rejoined by its age, so it shows that the flag is what prevents it.
    const struct {
        const char* name;
        bool tutorial;
        int64_t secondsAgo;  // -1: no battle recorded
        BATTLE_TYPE type;
        bool rejoins;
        int32_t rating;
        int64_t losses;
        bool cleared;
    } cases[] = {
        {"a battle of a minute ago is rejoined", false, 60, BATTLE_TYPE::RATING, true, 1000, 0, false},
        {"a rating battle of 300 s ago counts as lost", false, 300, BATTLE_TYPE::RATING, false, 970, 1, true},
        {"a friend battle of 300 s ago is only cleared", false, 300, BATTLE_TYPE::FRIEND, false, 1000, 0,
         true},
        {"a friend battle of a minute ago is rejoined", false, 60, BATTLE_TYPE::FRIEND, true, 1000, 0, false},
        {"no battle recorded", false, -1, BATTLE_TYPE::RATING, false, 1000, 0, false},
        {"during the tutorial the record is not read", true, 60, BATTLE_TYPE::RATING, false, 1000, 0, false},
    };
    SignIn(DocValue());
    // Copied once, because each sign-in in the loop changes the stored document. Every case starts
    // again from this same state.
    const DocMap created = UserDocument();
    const int64_t now = UtilityClass::GetServerTimeSecond();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocMap stored = created;
        stored.Merge(DocMap{
            {"UserData", DocMap{{"Rating", 1000}, {"Lose", 0}, {"Tutorial", c.tutorial}}},
            {"Battle", DocMap{{"StartTime", c.secondsAgo < 0 ? 0 : now - c.secondsAgo},
                              {"EnemyRating", 1000},
                              {"BattleType", ToInt(c.type)},
                              {"AIMode", true},
                              {"RoomName", "4242"}}},
        });
        // Room, battle and user live in shared instances. A rejoin left over from one case would
        // otherwise be taken for the result of the next.
        PhotonManager::Instance().Reset();
        BattleManager::Instance().Reset();
        user().Reset();
        Forget();
        SignIn(DocValue(stored));
        EXPECT_EQ(BattleManager::Instance().GetReJoin(), c.rejoins);
        if (c.rejoins) {
            EXPECT_EQ(BattleManager::Instance().GetBattleType(), c.type)
                << "the rejoin keeps the stored type";
        }
        EXPECT_EQ(data().m_nRating, c.rating);
        EXPECT_EQ(data().m_nLose, c.losses);
        // Without the check on secondsAgo, the case with no battle would count as cleared, because
        // its start time is 0 from the beginning.
        const bool clearedRecord = c.secondsAgo >= 0 && *UserDocument().Find("Battle")->If<DocMap>()->Find(
                                                            "StartTime") == DocValue(0);
        EXPECT_EQ(clearedRecord, c.cleared) << "an abandoned battle's record is cleared";
    }
}

TEST_F(UserDocumentTest, ThePeriodicSaveWritesOnlyWhatChanged) {
    SignIn(DocValue());
    Forget();
    // Long enough for the ten-second save to fall due more than once, so the empty list shows that
    // it skips an unchanged user.
    Seconds(20);
    EXPECT_TRUE(UserWrites().empty()) << "nothing changed";

    user().SetUserCardDeckListID(0, 20001);
    Seconds(9);
    EXPECT_TRUE(UserWrites().empty()) << "not before the ten seconds are full";
    Seconds(1);
    // One write with just two top-level fields. Characters, cards and shop are left out, so the
    // save cannot overwrite what the host keeps there.
    EXPECT_EQ(UserWrites(), (std::vector<std::vector<std::string>>{{"UserData", "CardDeck"}}));
    const DocMap& written = *m_cStore.m_listWrite.back().second.Find("UserData")->If<DocMap>();
    // Gold, crystals and keys are not among the fields written: those amounts change through the
    // host's operations.
    EXPECT_EQ(written.size(), 2u) << "only the choices: the chosen character and deck";
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0) << "the save does not block the player";
    const DocArray& deck0 = *UserDocument().Find("CardDeck")->If<DocMap>()->Find("0")->If<DocArray>();
    // Json takes a map, so the single card id is wrapped in one on both sides.
    EXPECT_EQ(Json(DocMap{{"0", deck0.front()}}), Json(DocMap{{"0", 20001}}));
    Seconds(20);
    // After a save the changes count as stored. The two periods that follow must not send them
    // again.
    EXPECT_EQ(UserWrites().size(), 1u) << "saved once";
}

TEST_F(UserDocumentTest, TheHostsNewDayRenewsTheDailyValuesOnceWhateverTheDevicesZone) {
    SignIn(DocMap{{"UserData", DocMap{{"BattleRewardADCount", 2}, {"Tutorial", false}}}});
    // Signing in may already have counted a reset, so the test compares with this starting value
    // and not with zero.
    const int32_t resets = user().GetResetUserShopCount();
    m_cStore.m_listOperation.clear();
    // A full day later it is the next day at any hour the test may have started. A single frame is
    // then enough for the game to notice and ask.
    Advance(std::chrono::hours(24));
    Tick(1.0f / 60.0f);
    ASSERT_EQ(m_cStore.m_listOperation.size(), 1u) << "the host is asked";
    EXPECT_TRUE(m_cStore.m_listOperation[0].has_refresh());
    EXPECT_EQ(data().m_nServerTimeDay, UtilityClass::GetServerTimeDay());
    // Back from the stored 2 to the full daily number.
    EXPECT_EQ(data().m_nBattleRewardADCount, 10);
    EXPECT_EQ(user().GetResetUserShopCount(), resets + 1) << "new offers";
    EXPECT_TRUE(UserWrites().empty()) << "the host wrote them";

    // A device far east of the host's zone thinks the day turned; the host's has not.
    UtilityClass::SetZoneSource([] { return std::optional<int32_t>(14 * 3600); });
    data().m_nBattleRewardADCount = 3;
    m_cStore.m_listOperation.clear();
    Advance(std::chrono::hours(1));  // the host's day is still the stored one
    Seconds(20);
    EXPECT_GE(m_cStore.m_listOperation.size(), 1u);
    // Twenty seconds at one question every 5 s allow one at the start and four more, at 5, 10, 15
    // and 20 s. Without the pause, each of the 80 frames could ask.
    EXPECT_LE(m_cStore.m_listOperation.size(), 5u) << "asked again no sooner than every 5 s";
    EXPECT_EQ(user().GetResetUserShopCount(), resets + 1) << "no second reset";
}

TEST_F(UserDocumentTest, AFailedWriteIsLoggedRestartsTheGameAndGivesTheOverlayBack) {
    SignIn(DocValue());
    // Set after the sign-in, so that its own writes still succeed and only the save below fails.
    m_cStore.m_strFailure = "disk full";
    LogCapture log;
    user().SetUserCardDeck(1);
    const Task<bool> written =
        DBManager::Instance().SetUser(DocMap{{"UserData", DocMap{{"CardDeckId", 1}}}}, true);
    // The failure is reported through the finished task as false, not left pending, so a caller
    // waiting for the save can go on.
    ASSERT_TRUE(written.IsDone());
    EXPECT_FALSE(written.Result());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DBManager: writing User/uid-1 failed: disk full"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Restart to the title (code DBSetUser)"));
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0);
}

}  // namespace
