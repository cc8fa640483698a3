// The player's document as the rules read and write it: the game's layout, the repairs of values
// that cannot be right, and the merged writes that name what changed.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "frame/GameDefine.h"

namespace {

using RecordTest = EconomyTest;

// Gives a reference into the document itself, so a Set on the result changes the document in
// place. The entry must exist and be a map: neither the look-up nor the cast is checked before it
// is dereferenced.
DocMap& Field(DocMap& document, const std::string& name) {
    return *document.Find(name)->If<DocMap>();
}

// The read-only twin, for documents held as const; the same precondition holds.
const DocMap& Field(const DocMap& document, const std::string& name) {
    return *document.Find(name)->If<DocMap>();
}

// The same values and entries, in whatever order a merge left them.
bool Same(const DocValue& a, const DocValue& b) {
    const DocMap* left = a.If<DocMap>();
    const DocMap* right = b.If<DocMap>();
    // Only maps are compared without regard to order. Anything else, arrays included, goes to the
    // plain ==, so the order of the cards in a deck still counts.
    if (left == nullptr || right == nullptr) {
        return a == b;
    }
    // With equal sizes, finding each key of the left map in the right one is enough: the right map
    // has no room for a key of its own. Without this check an extra entry on the right would pass
    // unnoticed.
    if (left->size() != right->size()) {
        return false;
    }
    for (const auto& [key, value] : *left) {
        const DocValue* other = right->Find(key);
        if (other == nullptr || !Same(value, *other)) {
            return false;
        }
    }
    return true;
}

// A document read, repaired and merged back reads again without a repair, as the same record.
void ExpectRepairsWrittenBack(const DocMap& stored, const TableManager& tables) {
    // Works on a copy of the stored document. Changes is given the raw document rather than a
    // repaired record, so a repaired value counts as changed and lands in the merge. If it did
    // not, the bad value would stay stored and the second Read would report it again.
    std::vector<std::string> repairs;
    const PlayerRecord record = PlayerRecord::Read(stored, tables, &repairs);
    DocMap mended = stored;
    mended.Merge(record.Changes(stored));
    std::vector<std::string> again;
    const PlayerRecord reread = PlayerRecord::Read(mended, tables, &again);
    // The message after << is evaluated only when the expectation fails, that is when the list
    // holds at least one repair, so front() is never called on an empty list here. The same
    // pattern is used in the tests below.
    EXPECT_TRUE(again.empty()) << again.front();
    EXPECT_TRUE(reread.Write() == record.Write());
    // Nothing is left to write once the repairs are merged; a repair that kept producing changes
    // would show up here.
    EXPECT_TRUE(reread.Changes(mended).empty());
}

// A new user's document in the game's layout, with its offers and its battle record.
DocMap NewUserDocument(int32_t today, const DocValue& shop, DocMap battle) {
    // Builds the expected document by hand instead of through PlayerRecord::Write, so that the
    // layout is checked against something independent of it. The offers and the battle come from
    // the caller because they differ between the tests.
    DocMap cards;
    DocArray deck;
    // The ids of the starting deck serve twice: each becomes an owned card of level 1 without
    // pieces, and together, in this order, they fill the deck.
    for (const int32_t id : PlayerRecord::kNewUserDeck) {
        cards.Set(std::to_string(id), DocMap{{"Level", 1}, {"Quantity", 0}});
        deck.emplace_back(id);
    }
    DocMap decks;
    // Five decks under the keys "0" to "4", each holding the same starting cards. Deck keys are
    // text, while the ids inside a deck are integers.
    for (int d = 0; d < 5; ++d) {
        decks.Set(std::to_string(d), deck);
    }
    return DocMap{
        {"UID", "player-1"},
        {"UserData", DocMap{{"NickName", "No Name"},
                            {"GoldenKey", 10},
                            {"GoldenKeyTime", 0},
                            {"Gold", 1000},
                            {"Crystal", 100},
                            {"CharID", 40001},
                            {"CardDeckId", 0},
                            {"Win", 0},
                            {"Lose", 0},
                            {"Draw", 0},
                            {"Rating", 0},
                            {"WinningStreak", 0},
                            {"RatingHighest", 0},
                            {"WinningStreakHighest", 0},
                            {"ServerTimeDay", today},
                            {"BattleRewardADCount", 10},
                            {"ShopResetADTime", 0},
                            {"Tutorial", true}}},
        {"Char", DocMap{{"40001", DocMap{{"Level", 1}, {"Quantity", 0}}}}},
        {"Card", cards},
        {"CardDeck", decks},
        {"Shop", shop},
        {"Battle", std::move(battle)},
    };
}

// The battle record with five fields, before Result, RatingChange, Gold and Box joined it. One
// test merges those four onto a copy, another stores it as it stands to see them filled in by
// Read.
const DocMap kBattleOfBefore{
    {"StartTime", 0}, {"EnemyRating", 0}, {"BattleType", 2}, {"AIMode", false}, {"RoomName", ""}};

TEST_F(RecordTest, ANewPlayerHasTheGamesStartingValues) {
    const DocMap document = m_cRecord.Write();
    DocMap battle = kBattleOfBefore;
    battle.Merge(DocMap{{"Result", -1}, {"RatingChange", 0}, {"Gold", 0}, {"Box", false}});
    // The offers are taken from the document under test, so this line says nothing about them; the
    // next one at least fixes their number at five. The comparison is the strict ==, not Same.
    EXPECT_TRUE(document == NewUserDocument(kToday, *document.Find("Shop"), battle));
    EXPECT_EQ(Field(document, "Shop").size(), 5u);
}

TEST_F(RecordTest, AWrittenRecordReadsBackAsItWasWithoutARepair) {
    m_cRecord.m_strNickName = "Sparky";
    m_cRecord.FindCard(21003)->m_nQuantity = 4;
    m_cRecord.FindChar(42001)->m_nLevel = 3;
    // A deck may hold only owned cards. Card 21003 gets its level on the next line, before the
    // record is written and read; left at level 0, deck 3 would be repaired and the test would
    // fail.
    m_cRecord.m_listCardDeck[3][0] = 21003;
    m_cRecord.FindCard(21003)->m_nLevel = 2;
    // Filled by position: start time, enemy rating, type, AI mode, room name, result, rating
    // change, gold, box. The values differ from the defaults wherever possible, so a field lost on
    // the way would be noticed.
    m_cRecord.m_cBattle = {123456, 1100, BATTLE_TYPE::RATING, false, "77", BATTLE_RESULT::LOSE, -12,
                           5,      false};
    std::vector<std::string> repairs;
    const PlayerRecord read = PlayerRecord::Read(m_cRecord.Write(), m_cTables, &repairs);
    EXPECT_TRUE(repairs.empty()) << repairs.front();
    EXPECT_TRUE(read.Write() == m_cRecord.Write());
    // The members are compared as well as the documents: a value that Write left out would be
    // absent from both documents and go unseen in the line above.
    EXPECT_TRUE(read.m_dicCard == m_cRecord.m_dicCard);
    EXPECT_TRUE(read.m_listShop == m_cRecord.m_listShop);
    EXPECT_EQ(read.m_cBattle, m_cRecord.m_cBattle);
}

// The document the game wrote itself for a new user before the host made them: the rules read it
// as their new player, without a repair.
TEST_F(RecordTest, TheGamesOwnNewUserDocumentOfBeforeReadsWithoutARepair) {
    // The battle lacks the four later fields here. Read has to fill them with the new player's
    // values without counting that as a repair, which makes the record write the same document as
    // the fixture's.
    const DocMap document = NewUserDocument(kToday, *m_cRecord.Write().Find("Shop"), kBattleOfBefore);
    std::vector<std::string> repairs;
    const PlayerRecord read = PlayerRecord::Read(document, m_cTables, &repairs);
    EXPECT_TRUE(repairs.empty()) << repairs.front();
    EXPECT_TRUE(read.Write() == m_cRecord.Write());
}

// One damaged document: spoil changes a good document in place, repairs lists the exact messages
// in their order, and check looks at the repaired record. An empty repairs list means the value is
// to be accepted or passed over silently; check may be null when the messages say enough.
struct RepairCase {
    const char* name;
    std::function<void(DocMap&)> spoil;
    std::vector<std::string> repairs;
    std::function<void(const PlayerRecord&)> check;
};

TEST_F(RecordTest, ValuesThatCannotBeRightAreRepairedToTheNearestAllowed) {
    constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
    // These helpers return the function that does the damage later, in the loop. The inner lambda
    // captures by copy because the helper's parameters are gone by then; the key is a pointer,
    // which holds since the callers pass string literals.
    const auto userData = [](const char* key, DocValue value) {
        return [key, value](DocMap& d) { Field(d, "UserData").Set(key, value); };
    };
    // Replaces the whole entry, so a case states both the level and the pieces even when only one
    // of them is wrong.
    const auto card = [](const char* id, DocValue level, DocValue quantity) {
        return [id, level, quantity](DocMap& d) {
            Field(d, "Card").Set(id, DocMap{{"Level", level}, {"Quantity", quantity}});
        };
    };
    const auto deck = [](const char* key, DocValue ids) {
        return [key, ids](DocMap& d) { Field(d, "CardDeck").Set(key, ids); };
    };
    const DocArray starting(PlayerRecord::kNewUserDeck.begin(), PlayerRecord::kNewUserDeck.end());
    // Gives a copy of the starting deck with one card exchanged; the place counts from 0. For
    // example withCard(2, 99999) puts 99999 where 10003 stood, and the starting deck itself stays
    // as it was for the next case.
    const auto withCard = [&](size_t place, int64_t id) {
        DocArray ids = starting;
        ids[place] = DocValue(id);
        return ids;
    };
    // Decks one short and one over the required eight. The extra card 11001 is not an owned one
    // either, yet the expected message names the count, so the size is what gets reported.
    DocArray seven = starting;
    seven.pop_back();
    DocArray nine = starting;
    nine.emplace_back(11001);
    // An integer out of range moves to the nearest bound, while a value of another type falls back
    // to the new player's: gold -5 becomes 0, gold "lots" becomes 1000. One repair can bring
    // another: a rating of 2^40 is held at 2147483647, and the highest rating of 0 then has to
    // rise to match. The top level depends on the card, 13 for 10001 and 11 for 21001. Ten pieces
    // buy the first level, so 12 pieces at level 0 become level 1 with 2 left.
    const RepairCase cases[] = {
        {"the largest gold is fine",
         userData("Gold", kInt64Max),
         {},
         [=](const PlayerRecord& r) { EXPECT_EQ(r.m_nGold, kInt64Max); }},
        {"negative gold",
         userData("Gold", -5),
         {"UserData.Gold -5 → 0"},
         [](const PlayerRecord& r) { EXPECT_EQ(r.m_nGold, 0); }},
        {"gold as text",
         userData("Gold", "lots"),
         {"UserData.Gold is a string → 1000"},
         [](const PlayerRecord& r) { EXPECT_EQ(r.m_nGold, 1000); }},
        {"gold as a double", userData("Gold", 12.5), {"UserData.Gold is a double → 1000"}, nullptr},
        {"negative crystals", userData("Crystal", -1), {"UserData.Crystal -1 → 0"}, nullptr},
        {"negative keys", userData("GoldenKey", -3), {"UserData.GoldenKey -3 → 0"}, nullptr},
        {"a refill running on a full stock",
         userData("GoldenKeyTime", 99),
         {"UserData.GoldenKeyTime 99 → 0 (the keys are full)"},
         nullptr},
        {"advertisement rewards past the day's",
         userData("BattleRewardADCount", 1000000),
         {"UserData.BattleRewardADCount 1000000 → 10"},
         nullptr},
        {"a negative rating", userData("Rating", -20), {"UserData.Rating -20 → 0"}, nullptr},
        {"a rating past 32 bits",
         userData("Rating", int64_t{1} << 40),
         {"UserData.Rating 1099511627776 → 2147483647", "UserData.RatingHighest 0 → 2147483647"},
         nullptr},
        {"a highest rating below the rating",
         userData("Rating", 500),
         {"UserData.RatingHighest 0 → 500"},
         [](const PlayerRecord& r) { EXPECT_EQ(r.m_nRatingHighest, 500); }},
        {"negative wins", userData("Win", -1), {"UserData.Win -1 → 0"}, nullptr},
        {"a deck that does not exist", userData("CardDeckId", 9), {"UserData.CardDeckId 9 → 4"}, nullptr},
        {"a character not owned",
         userData("CharID", 43002),
         {"UserData.CharID 43002 → 40001 (not an owned character)"},
         nullptr},
        {"a day of no calendar",
         userData("ServerTimeDay", 20271399),
         {"UserData.ServerTimeDay 20271399 → 0"},
         nullptr},
        {"a tutorial flag as text",
         userData("Tutorial", "no"),
         {"UserData.Tutorial is a string → true"},
         nullptr},
        {"a nickname as a number",
         userData("NickName", 7),
         {"UserData.NickName is an integer → \"\""},
         [](const PlayerRecord& r) { EXPECT_EQ(r.GetNickName(), "No Name"); }},
        {"no map of profile values",
         [](DocMap& d) { d.Set("UserData", 5); },
         {"UserData is an integer → the new player's values"},
         nullptr},
        {"a level past 32 bits",
         card("21001", int64_t{1} << 31, 0),
         {"Card.21001.Level 2147483648 → 11"},
         [](const PlayerRecord& r) { EXPECT_EQ(r.FindCard(21001)->m_nLevel, 11); }},
        {"a common card at its top level", card("10001", 13, 0), {}, nullptr},
        {"a common level one past the top", card("10001", 14, 0), {"Card.10001.Level 14 → 13"}, nullptr},
        {"a million pieces are fine", card("10001", 1, 1000000), {}, nullptr},
        {"negative pieces", card("10001", 1, -4), {"Card.10001.Quantity -4 → 0"}, nullptr},
        {"ten pieces of a card not owned",
         card("11001", 0, 12),
         {"Card.11001 Level 0 with Quantity 12 → Level 1 with Quantity 2"},
         nullptr},
        {"a starting card not owned", card("10001", 0, 0), {"Card.10001.Level 0 → 1"}, nullptr},
        {"a card entry of another shape",
         [](DocMap& d) { Field(d, "Card").Set("10001", "x"); },
         {"Card.10001 is a string → Level 1, Quantity 0"},
         nullptr},
        {"an entry of a card the tables lack", card("99999", 5, 5), {}, nullptr},
        {"a deck with a card the tables lack",
         deck("1", withCard(2, 99999)),
         {"CardDeck.1 [10001, 10002, 99999, 10004, 20001, 21001, 30002, 31001] → [10001, 10002, 10003, "
          "10004, "
          "20001, 21001, 30002, 31001] (card 99999 is no card of the tables)"},
         nullptr},
        {"a deck with a card not owned",
         deck("0", withCard(0, 11001)),
         {"CardDeck.0 [11001, 10002, 10003, 10004, 20001, 21001, 30002, 31001] → [10001, 10002, 10003, "
          "10004, "
          "20001, 21001, 30002, 31001] (card 11001 is not owned)"},
         nullptr},
        {"a deck with a card twice",
         deck("4", withCard(7, 10001)),
         {"CardDeck.4 [10001, 10002, 10003, 10004, 20001, 21001, 30002, 10001] → [10001, 10002, 10003, "
          "10004, "
          "20001, 21001, 30002, 31001] (card 10001 is in it twice)"},
         nullptr},
        {"a deck of seven",
         deck("2", seven),
         {"CardDeck.2 [10001, 10002, 10003, 10004, 20001, 21001, 30002] → [10001, 10002, 10003, 10004, "
          "20001, "
          "21001, 30002, 31001] (it holds 7 cards, not 8)"},
         nullptr},
        {"a deck of nine",
         deck("3", nine),
         {"CardDeck.3 [10001, 10002, 10003, 10004, 20001, 21001, 30002, 31001, 11001] → [10001, 10002, "
          "10003, "
          "10004, 20001, 21001, 30002, 31001] (it holds 9 cards, not 8)"},
         nullptr},
        {"a deck as text", deck("0", "10001"), {"CardDeck.0 is a string → the new player's deck"}, nullptr},
        {"a free item worth more than its product gives",
         [](DocMap& d) {
             // Type 4 is gold, as the expected message shows. The offer keeps its values and is
             // marked purchased instead of being lowered to a possible amount, so the player can
             // no longer collect it.
             Field(d, "Shop").Set("0", DocMap{{"ShopID", 51001},
                                              {"RewardType", 4},
                                              {"RewardValue", 0},
                                              {"RewardMax", 1000000},
                                              {"Purchased", false}});
         },
         {"Shop.0 offers GOLD 0 × 1000000, which product 51001 cannot give → purchased"},
         [](const PlayerRecord& r) { EXPECT_TRUE(r.m_listShop[0].m_bPurchased); }},
        {"a deal of a legend card its product cannot give",
         [](DocMap& d) {
             // Type 1 with value 33001 stands for pieces of that card. The product exists, but not
             // with this reward, and the offer is closed in the same way as the free item above.
             Field(d, "Shop").Set("1", DocMap{{"ShopID", 52001},
                                              {"RewardType", 1},
                                              {"RewardValue", 33001},
                                              {"RewardMax", 30},
                                              {"Purchased", false}});
         },
         {"Shop.1 offers CARD_PUZZLE_ID 33001 × 30, which product 52001 cannot give → purchased"},
         nullptr},
        {"an offer of a product the tables lack",
         [](DocMap& d) {
             // An unknown product is passed over, not repaired: the record keeps its five offers
             // and no message appears. The entry stays in the stored document, and the write-back
             // check below still expects no changes, so Changes must not trip over entries the
             // record does not hold.
             Field(d, "Shop").Set("5", DocMap{{"ShopID", 59999}, {"RewardMax", 3}});
         },
         {},
         [](const PlayerRecord& r) { EXPECT_EQ(r.m_listShop.size(), 5u); }},
        {"a battle type of none",
         [](DocMap& d) { Field(d, "Battle").Set("BattleType", 0); },
         {"Battle.BattleType 0 → 2"},
         nullptr},
        {"a battle result of none known",
         [](DocMap& d) { Field(d, "Battle").Set("Result", 7); },
         {"Battle.Result 7 → -1"},
         nullptr},
        {"a negative start",
         [](DocMap& d) { Field(d, "Battle").Set("StartTime", -9); },
         {"Battle.StartTime -9 → 0"},
         nullptr},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh document, so the damage of one never reaches the next.
        DocMap stored = m_cRecord.Write();
        c.spoil(stored);
        std::vector<std::string> repairs;
        const PlayerRecord record = PlayerRecord::Read(stored, m_cTables, &repairs);
        // The whole list is compared, so a repair too many fails just as a missing one does, and
        // the wording of the messages is part of what is fixed here.
        EXPECT_EQ(repairs, c.repairs);
        // A std::function made from nullptr tests false; calling it would throw.
        if (c.check) {
            c.check(record);
        }
        // Also run for the cases without repairs, where it shows that accepting a value leaves
        // nothing to write.
        ExpectRepairsWrittenBack(stored, m_cTables);
    }
}

TEST_F(RecordTest, MissingValuesAreTheNewPlayersWithoutARepair) {
    // A missing field or map differs from one of the wrong type: it takes the new player's value
    // without a message. Here gold is the single profile value stored, and the characters, cards,
    // decks, offers and battle are absent altogether.
    DocMap stored{{"UID", "player-1"}, {"UserData", DocMap{{"Gold", 55}}}};
    std::vector<std::string> repairs;
    const PlayerRecord record = PlayerRecord::Read(stored, m_cTables, &repairs);
    EXPECT_TRUE(repairs.empty()) << repairs.front();
    EXPECT_EQ(record.m_nGold, 55);
    EXPECT_EQ(record.m_nCrystal, 100);
    EXPECT_EQ(record.FindChar(40001)->m_nLevel, 1);
    EXPECT_EQ(record.FindCard(31001)->m_nLevel, 1);
    EXPECT_EQ(record.m_listCardDeck.size(), 5u);
    // Offers are the exception: a missing shop reads as an empty list, not as a new player's five
    // offers.
    EXPECT_TRUE(record.m_listShop.empty());
    EXPECT_EQ(record.m_cBattle, PlayerRecord::Battle{});
}

// The battle fields a settled battle adds are missing from older documents: none, 0 and false.
TEST_F(RecordTest, AnOlderBattleRecordReadsAsUnsettled) {
    DocMap stored = m_cRecord.Write();
    // Set puts this map in place of the whole battle record, so Result, RatingChange, Gold and Box
    // are really absent; a Merge would have kept them.
    stored.Set("Battle", DocMap{{"StartTime", 5000},
                                {"EnemyRating", 1200},
                                {"BattleType", 1},
                                {"AIMode", true},
                                {"RoomName", "77"}});
    std::vector<std::string> repairs;
    const PlayerRecord record = PlayerRecord::Read(stored, m_cTables, &repairs);
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(record.m_cBattle, (PlayerRecord::Battle{5000, 1200, BATTLE_TYPE::RATING, true, "77",
                                                      BATTLE_RESULT::NONE, 0, 0, false}));
}

// Each change names its own field or entry; decks, shop and battle as the game writes them.
TEST_F(RecordTest, ChangesNameOnlyWhatChanged) {
    // A change to a record and the exact document that Changes should give for it, empty when
    // nothing changed.
    struct Case {
        const char* name;
        std::function<void(PlayerRecord&)> change;
        DocMap expected;
    };
    // The parts differ in how finely they are written. Profile values go out one field at a time,
    // but a card or character goes with both Level and Quantity, a deck with its eight ids after a
    // swap of two, an offer with its five fields, and the battle with its nine even if just the
    // box changed.
    const Case cases[] = {
        {"nothing", [](PlayerRecord&) {}, DocMap{}},
        {"gold", [](PlayerRecord& r) { r.m_nGold = 7; }, DocMap{{"UserData", DocMap{{"Gold", 7}}}}},
        {"a nickname", [](PlayerRecord& r) { r.m_strNickName = "Sparky"; },
         DocMap{{"UserData", DocMap{{"NickName", "Sparky"}}}}},
        {"a card's pieces",
         [](PlayerRecord& r) {
             // Card 11002 is at level 0, so this also shows that pieces of a card not yet owned
             // are written, with the level beside them. The second change makes sure that two
             // parts of the document can change in one go.
             r.FindCard(11002)->m_nQuantity = 3;
             r.m_nCrystal = 5;
         },
         DocMap{{"UserData", DocMap{{"Crystal", 5}}},
                {"Card", DocMap{{"11002", DocMap{{"Level", 0}, {"Quantity", 3}}}}}}},
        {"a character's level", [](PlayerRecord& r) { r.FindChar(40001)->m_nLevel = 2; },
         DocMap{{"Char", DocMap{{"40001", DocMap{{"Level", 2}, {"Quantity", 0}}}}}}},
        {"one deck", [](PlayerRecord& r) { std::swap(r.m_listCardDeck[2][0], r.m_listCardDeck[2][1]); },
         DocMap{
             {"CardDeck", DocMap{{"2", DocArray{10002, 10001, 10003, 10004, 20001, 21001, 30002, 31001}}}}}},
        {"an offer bought",
         [](PlayerRecord&
                r) { r.m_listShop = {{51001, TableRewardInfo{REWARD_TYPE::GOLD, 0, 300, 300, 0}, true}}; },
         DocMap{{"Shop", DocMap{{"0", DocMap{{"ShopID", 51001},
                                             {"RewardType", 4},
                                             {"RewardValue", 0},
                                             {"RewardMax", 300},
                                             {"Purchased", true}}}}}}},
        {"the battle's box", [](PlayerRecord& r) { r.m_cBattle.m_bBox = true; },
         DocMap{{"Battle", DocMap{{"StartTime", 0},
                                  {"EnemyRating", 0},
                                  {"BattleType", 2},
                                  {"AIMode", false},
                                  {"RoomName", ""},
                                  {"Result", -1},
                                  {"RatingChange", 0},
                                  {"Gold", 0},
                                  {"Box", true}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRecord before = m_cRecord;
        // One offer, the same as in the case of the bought offer except for the flag, so that case
        // differs from the record before by the purchase alone. Both records must be built from
        // this one, or the shop would appear among the changes of the other cases.
        before.m_listShop = {{51001, TableRewardInfo{REWARD_TYPE::GOLD, 0, 300, 300, 0}, false}};
        PlayerRecord after = before;
        c.change(after);
        const DocMap changes = after.Changes(before);
        EXPECT_TRUE(changes == c.expected);
        // Merged onto the document before, the changes make the document after.
        DocMap merged = before.Write();
        merged.Merge(changes);
        EXPECT_TRUE(Same(merged, after.Write()));
    }
}

// The changes of applied operations, merged onto the stored document, give the record's document.
TEST_F(RecordTest, TheChangesOfOperationsMakeTheNewDocument) {
    // What the operations below draw on has to be there first: pieces for the level-up of card
    // 10001, and a box for the battle box to be opened.
    m_cRecord.FindCard(10001)->m_nQuantity = 2;
    m_cRecord.m_cBattle.m_bBox = true;
    // The operations run one after another on the same stored document, each on what the earlier
    // ones left, so reordering them changes what each finds.
    const sv::PlayerOperation operations[] = {
        LevelUpCard(10001), BuyRoyalBox(kRoyalBox), OpenBattleBox(sv::BOX_PAYMENT_KEY),
        ResetShopByAd(),    Rename("Sparky"),       EndTutorial()};
    DocMap stored = m_cRecord.Write();
    for (const sv::PlayerOperation& operation : operations) {
        SCOPED_TRACE(operation.ShortDebugString());
        // Read back from the document in each round, as a stored player would be, instead of
        // carrying the last record on. The null pointer means that repairs are not collected.
        const PlayerRecord before = PlayerRecord::Read(stored, m_cTables, nullptr);
        PlayerRecord after = before;
        // Apply changes the record passed to it, which is why before is kept apart as a copy. A
        // refused operation ends the test, since the following rounds build on its result.
        ASSERT_TRUE(m_cRules.Apply(after, operation, m_cClock, true).ok());
        const DocMap changes = after.Changes(before);
        // Changes can be taken against a record or against a document. The two agree here because
        // the stored document needs no repair; with a damaged one the document form would also
        // carry the repaired values.
        EXPECT_TRUE(changes == after.Changes(stored));
        // Keeps the test from passing on operations that did nothing, for which an empty merge
        // would trivially match.
        EXPECT_FALSE(changes.empty());
        stored.Merge(changes);
        EXPECT_TRUE(Same(stored, after.Write()));
    }
}

}  // namespace
