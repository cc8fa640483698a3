// The player's economy through a real host on loopback, as a game sends it and as a player who
// controls the game could: the player's operations, the fields a client may write itself, the
// device that signed in last, the host's clock and zone, and two connections of one account at once.
#include <gtest/gtest.h>

#include <limits>

#include "EconomyFixture.h"
#include "LogLines.h"
#include "RawClient.h"
#include "economy/DayClock.h"
#include "economy/EconomyRules.h"
#include "platform/engine/RandomSource.h"
#include "platform/services/DocProto.h"

namespace sv = sparkduel::services;

namespace {

constexpr int32_t kCommonCard = 10001;   // owned by a new player
constexpr int32_t kUnownedChar = 43002;  // owned by no new player
constexpr int32_t kGoldPack = 55001;     // gold for crystals
constexpr int32_t kRoyalBox = 53001;     // a box for crystals
constexpr int64_t kHour = 3600 * 1000;

// Reads the fields the host says it wrote out of the answer. A map that cannot be read fails the
// test with the reader's error but does not stop it, so the caller still gets a map to compare.
DocMap Changed(const sv::Response& response) {
    DocMap changed;
    std::string error;
    EXPECT_TRUE(DocProto::Read(response.player_changes().changed(), &changed, &error)) << error;
    return changed;
}

// What the answer says was written is what the store holds now.
void ExpectWritten(DocMap before, const sv::Response& response, const DocMap& after) {
    // `before` came by value, so the merge works on a copy. Comparing whole documents catches both
    // a change the answer left out and one it announced but did not store.
    before.Merge(Changed(response));
    EXPECT_EQ(before, after);
}

sv::PlayerOperation LevelUpCard(int32_t id) {
    sv::PlayerOperation op;
    // Calling the mutable accessor is what selects the kind of operation; the id alone would not
    // say whether it means a card, a character or a shop entry.
    op.mutable_level_up_card()->set_card_id(id);
    return op;
}
sv::PlayerOperation BuyGoldPack(int32_t id) {
    sv::PlayerOperation op;
    op.mutable_buy_gold_pack()->set_shop_id(id);
    return op;
}
sv::PlayerOperation BuyRoyalBox(int32_t id) {
    sv::PlayerOperation op;
    op.mutable_buy_royal_box()->set_shop_id(id);
    return op;
}
sv::PlayerOperation BuyDailyDeal(int32_t id) {
    sv::PlayerOperation op;
    op.mutable_buy_daily_deal()->set_shop_id(id);
    return op;
}
sv::PlayerOperation TakeDailyItem(int32_t id) {
    sv::PlayerOperation op;
    op.mutable_take_daily_item()->set_shop_id(id);
    return op;
}
sv::PlayerOperation Refresh() {
    sv::PlayerOperation op;
    // Refresh carries no fields, so touching the accessor is enough to mark it as present.
    op.mutable_refresh();
    return op;
}

// Adds to the fixture the two lookups the daily shop needs: which of the day's offers has a given
// product type, and what the rules ask for it. Offers are rolled, so a test cannot name their ids
// or prices in advance.
class EconomyNetworkTest : public EconomyFixture {
protected:
    // The offer of the day whose product is of `type`.
    const PlayerRecord::Offer* OfferOf(const PlayerRecord& record, PRODUCT_TYPE type) {
        // The pointer returned points into the record's own list, so the record must outlive it.
        // Callers keep the record in a named variable and assert that the pointer is not null,
        // which is the answer when no offer has the type.
        for (const PlayerRecord::Offer& offer : record.m_listShop) {
            const TableShopInfo* info = tables().GetShopInfo(offer.m_nShopID);
            if (info && info->m_eProductType == type) {
                return &offer;
            }
        }
        return nullptr;
    }
    int64_t Price(const PlayerRecord::Offer& offer) {
        // EconomyRules takes a random source to be built at all; a fixed seed gives each call the
        // same starting state. The price comes from the rules, so a change in the tables does not
        // break the tests.
        RandomSource random(1);
        return EconomyRules(tables(), random).OfferPrice(offer);
    }
};

TEST_F(EconomyNetworkTest, TheHostMakesThePlayersDocumentOnceAndOnlyForItsOwnAccount) {
    // This connection has not signed in, so there is no account to make a document for. The
    // trailing underscore is there because `unsigned` is a keyword.
    auto unsigned_ = OpenConnection();
    sv::Envelope create;
    create.mutable_player_operation()->mutable_create_player();
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, Ask(*unsigned_, create).return_code());

    // With false the guest is signed in but has no player document yet; other tests call Guest()
    // and find one ready.
    Client client = Guest(false);
    // Nothing but CreatePlayer makes the document: not a write, not another operation.
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE,
              WriteUser(client, {{"UserData", DocMap{{"CardDeckId", 1}}}}).return_code());
    EXPECT_EQ(sv::NOT_ALLOWED_IN_STATE, Operate(client, Refresh()).return_code());
    // Neither refusal may leave a partial document behind, or the CreatePlayer below would find
    // one and be refused.
    EXPECT_FALSE(StoredDocument(client.UserPath()));

    sv::PlayerOperation op;
    op.mutable_create_player();
    const sv::Response created = Operate(client, op);
    ASSERT_EQ(sv::OK, created.return_code()) << created.debug_message();
    const DocMap stored = Stored(client);
    // There was no document before, so the changes in the answer must be the whole document;
    // nothing has to be merged as in ExpectWritten.
    EXPECT_EQ(Changed(created), stored);
    ASSERT_NE(nullptr, stored.Find("UID"));
    EXPECT_EQ(client.uid, *stored.Find("UID")->If<std::string>());
    const PlayerRecord record = Record(client);
    // DayClock takes seconds, the test's clock is in milliseconds, hence the division. The offset
    // is 0 here, while EconomyZoneTest runs the host at UTC+9.
    EXPECT_EQ(DayClock(kStartMillis / 1000, 0).Today(), record.m_nServerTimeDay);
    EXPECT_FALSE(record.m_listShop.empty());

    // A second CreatePlayer gets OPERATION_REFUSED, not the NOT_ALLOWED_IN_STATE of the requests
    // made before there was a document. The stored player must come through unchanged, as a second
    // creation would otherwise wipe progress.
    const sv::Response again = Operate(client, op);
    EXPECT_EQ(sv::OPERATION_REFUSED, again.return_code());
    EXPECT_EQ(stored, Stored(client));
    EXPECT_EQ(1u, CountLines(log, "Economy: refused CreatePlayer of " + client.UserPath() + ": "));
}

// One forbidden write: a name for the trace, the fields sent, and the code expected.
// FIELD_NOT_WRITABLE means the client has no say over that field, whatever the value;
// FIELD_INVALID means the field is the player's to choose but this value is not allowed.
struct RefusedWrite {
    const char* name;
    DocMap fields;
    sv::ReturnCode code;
};

TEST_F(EconomyNetworkTest, AClientWritesOnlyWhatAPlayerChoosesAndARefusalChangesNothing) {
    Client client = Guest();
    const int64_t big = 1000000;
    // An offer marked as not yet purchased. Accepted under Shop, it would let a client set its own
    // daily deal.
    const DocMap deal{
        {"ShopID", 52001}, {"RewardType", 2}, {"RewardValue", 3}, {"RewardMax", 1}, {"Purchased", false}};
    // Decks show where the two codes part: seven cards in deck "0" are FIELD_INVALID, because the
    // deck is the player's and the list is wrong, while a full list under "5" is
    // FIELD_NOT_WRITABLE, because there is no such deck to choose. In the last case CardDeckId 2
    // would be accepted alone; beside Gold the whole write is refused, so nothing is applied in
    // part.
    const RefusedWrite cases[] = {
        {"gold 10^9", {{"UserData", DocMap{{"Gold", 1000000000}}}}, sv::FIELD_NOT_WRITABLE},
        {"gold at the int64 bound",
         {{"UserData", DocMap{{"Gold", std::numeric_limits<int64_t>::max()}}}},
         sv::FIELD_NOT_WRITABLE},
        {"crystals below zero", {{"UserData", DocMap{{"Crystal", -5}}}}, sv::FIELD_NOT_WRITABLE},
        {"gold as text", {{"UserData", DocMap{{"Gold", "lots"}}}}, sv::FIELD_NOT_WRITABLE},
        {"rating", {{"UserData", DocMap{{"Rating", 99999}}}}, sv::FIELD_NOT_WRITABLE},
        {"wins", {{"UserData", DocMap{{"Win", big}}}}, sv::FIELD_NOT_WRITABLE},
        {"advertisement rewards",
         {{"UserData", DocMap{{"BattleRewardADCount", big}}}},
         sv::FIELD_NOT_WRITABLE},
        {"key time", {{"UserData", DocMap{{"GoldenKeyTime", 0}}}}, sv::FIELD_NOT_WRITABLE},
        {"the day of the last reset",
         {{"UserData", DocMap{{"ServerTimeDay", 20000101}}}},
         sv::FIELD_NOT_WRITABLE},
        {"a card's level",
         {{"Card", DocMap{{"10001", DocMap{{"Level", int64_t{1} << 31}}}}}},
         sv::FIELD_NOT_WRITABLE},
        {"a million pieces",
         {{"Card", DocMap{{"10001", DocMap{{"Quantity", big}}}}}},
         sv::FIELD_NOT_WRITABLE},
        {"a character", {{"Char", DocMap{{"43002", DocMap{{"Level", 1}}}}}}, sv::FIELD_NOT_WRITABLE},
        {"the daily offers", {{"Shop", DocMap{{"0", deal}}}}, sv::FIELD_NOT_WRITABLE},
        {"a battle", {{"Battle", DocMap{{"StartTime", 1}, {"RoomName", "1234"}}}}, sv::FIELD_NOT_WRITABLE},
        {"the account id", {{"UID", "someone else"}}, sv::FIELD_NOT_WRITABLE},
        {"a field of no player", {{"Gems", 5}}, sv::FIELD_NOT_WRITABLE},
        // Either would replace the whole profile.
        {"the profile not a map", {{"UserData", "rich"}}, sv::FIELD_NOT_WRITABLE},
        {"an empty profile", {{"UserData", DocMap{}}}, sv::FIELD_NOT_WRITABLE},
        {"the decks not a map", {{"CardDeck", DocArray{}}}, sv::FIELD_INVALID},
        {"a fighter not owned", {{"UserData", DocMap{{"CharID", kUnownedChar}}}}, sv::FIELD_INVALID},
        {"a fighter as text", {{"UserData", DocMap{{"CharID", "40001"}}}}, sv::FIELD_INVALID},
        {"a deck that does not exist", {{"UserData", DocMap{{"CardDeckId", 7}}}}, sv::FIELD_INVALID},
        {"the tutorial again", {{"UserData", DocMap{{"Tutorial", true}}}}, sv::FIELD_INVALID},
        {"a deck of seven",
         {{"CardDeck", DocMap{{"0", DocArray{10001, 10002, 10003, 10004, 20001, 21001, 30002}}}}},
         sv::FIELD_INVALID},
        {"a deck with a card not owned",
         {{"CardDeck", DocMap{{"0", DocArray{10001, 10002, 10003, 10004, 20001, 21001, 30002, 33002}}}}},
         sv::FIELD_INVALID},
        {"a deck with a card twice",
         {{"CardDeck", DocMap{{"0", DocArray{10001, 10001, 10003, 10004, 20001, 21001, 30002, 31001}}}}},
         sv::FIELD_INVALID},
        {"a sixth deck",
         {{"CardDeck", DocMap{{"5", DocArray{10001, 10002, 10003, 10004, 20001, 21001, 30002, 31001}}}}},
         sv::FIELD_NOT_WRITABLE},
        {"a chosen field beside a forbidden one",
         {{"UserData", DocMap{{"CardDeckId", 2}, {"Gold", 999999}}}},
         sv::FIELD_NOT_WRITABLE},
    };
    // Taken once, before the loop, so a write that slips through fails its own case and those
    // after it; the first failing trace is the one to look at.
    const DocMap before = Stored(client);
    for (const RefusedWrite& c : cases) {
        SCOPED_TRACE(c.name);
        const sv::Response answer = WriteUser(client, c.fields);
        EXPECT_EQ(c.code, answer.return_code()) << answer.debug_message();
        EXPECT_FALSE(answer.debug_message().empty());
        EXPECT_EQ(before, Stored(client));
    }
    // The first of a second is written at once; the rest are summed.
    EXPECT_EQ(1u, CountLines(log, "Documents: refused write of " + client.UserPath() + ": "));
}

TEST_F(EconomyNetworkTest, WhatAPlayerChoosesIsWritten) {
    Client client = Guest();
    // Eight different cards the player owns, as a deck must have. They stand in the reverse of the
    // order used in the refused cases, so the last check can tell that the order was kept.
    const DocArray deck{31001, 30002, 21001, 20001, 10004, 10003, 10002, 10001};
    // Key "2" fills one deck while CardDeckId selects another, so the two choices are independent.
    // Tutorial may be written as false, though the refused cases show that true is not accepted.
    const DocMap chosen{
        {"UserData", DocMap{{"CharID", PlayerRecord::kFirstCharID}, {"CardDeckId", 3}, {"Tutorial", false}}},
        {"CardDeck", DocMap{{"2", deck}}}};
    // The expected document is the old one with the choices merged in, so the comparison also
    // proves that a write leaves the fields it does not mention alone.
    DocMap expected = Stored(client);
    ASSERT_EQ(sv::OK, WriteUser(client, chosen).return_code());
    expected.Merge(chosen);
    EXPECT_EQ(expected, Stored(client));
    const PlayerRecord record = Record(client);
    EXPECT_EQ(3, record.m_nCardDeckId);
    EXPECT_FALSE(record.m_bTutorial);
    EXPECT_EQ(10001, record.m_listCardDeck.at(2).back());
}

TEST_F(EconomyNetworkTest, AnOperationOneShortChangesNothingAndExactlyEnoughApplies) {
    Client client = Guest();
    // Copied, not pointed to: Record() returns a temporary, and the pointer from FindCard would
    // dangle after this statement.
    const PlayerRecord::Item card = *Record(client).FindCard(kCommonCard);
    // The cost depends on the card's rarity and its present level, so it has to be looked up
    // before the level rises.
    const TableLevelUPInfo* cost =
        tables().GetLevelUPInfo(tables().GetCard(kCommonCard)->m_eRarity, card.m_nLevel);
    ASSERT_NE(nullptr, cost);
    // With a price of 0, one short would be a negative balance, and the first refusal below would
    // prove nothing about prices.
    ASSERT_GT(cost->m_nPrice, 0);
    // Puts the piece count straight into the store, past the host's rules, since a client's own
    // write of Quantity is refused. Only this card's Quantity is named, and the level is expected
    // to stay.
    auto pieces = [&](int64_t quantity) {
        StoreDocument(
            client.UserPath(),
            DocMap{{"Card", DocMap{{std::to_string(kCommonCard), DocMap{{"Quantity", quantity}}}}}});
    };

    // Gold is one short while the pieces suffice, so the refusal can come from the gold alone.
    SetUserData(client, {{"Gold", cost->m_nPrice - 1}});
    pieces(cost->m_nQuantity);
    DocMap before = Stored(client);
    EXPECT_EQ(sv::INSUFFICIENT_FUNDS, Operate(client, LevelUpCard(kCommonCard)).return_code());
    EXPECT_EQ(before, Stored(client));

    // Now the other way round: the gold is exact and one piece is missing. Both shortages give the
    // same code, so they have to be tested apart.
    SetUserData(client, {{"Gold", cost->m_nPrice}});
    pieces(cost->m_nQuantity - 1);
    before = Stored(client);
    EXPECT_EQ(sv::INSUFFICIENT_FUNDS, Operate(client, LevelUpCard(kCommonCard)).return_code());
    EXPECT_EQ(before, Stored(client));

    // The gold is still exactly the price, because the refused attempt took nothing; only the
    // pieces need topping up.
    pieces(cost->m_nQuantity);
    before = Stored(client);
    const sv::Response levelled = Operate(client, LevelUpCard(kCommonCard));
    ASSERT_EQ(sv::OK, levelled.return_code()) << levelled.debug_message();
    ExpectWritten(before, levelled, Stored(client));
    const PlayerRecord after = Record(client);
    // With exactly enough of both, gold and pieces must end at 0: a cost taken twice, or left
    // untaken, would show here.
    EXPECT_EQ(0, after.m_nGold);
    EXPECT_EQ(card.m_nLevel + 1, after.FindCard(kCommonCard)->m_nLevel);
    EXPECT_EQ(0, after.FindCard(kCommonCard)->m_nQuantity);

    const TableShopInfo* pack = tables().GetShopInfo(kGoldPack);
    // Gold is set to 0 along with the short crystals, so that any gold found at the end can only
    // have come from the pack.
    SetUserData(client, {{"Crystal", pack->m_nBuyPrice - 1}, {"Gold", 0}});
    before = Stored(client);
    EXPECT_EQ(sv::INSUFFICIENT_FUNDS, Operate(client, BuyGoldPack(kGoldPack)).return_code());
    EXPECT_EQ(before, Stored(client));
    // Only the crystals are raised, to the exact price; the gold stays at 0.
    SetUserData(client, {{"Crystal", pack->m_nBuyPrice}});
    before = Stored(client);
    const sv::Response bought = Operate(client, BuyGoldPack(kGoldPack));
    ASSERT_EQ(sv::OK, bought.return_code()) << bought.debug_message();
    ExpectWritten(before, bought, Stored(client));
    EXPECT_EQ(0, Record(client).m_nCrystal);
    EXPECT_GT(Record(client).m_nGold, 0);
}

TEST_F(EconomyNetworkTest, AnItemOfNoSuchKindIsRefusedAndChangesNothing) {
    Client client = Guest();
    // Ample gold and crystals, so that a refusal cannot be for want of funds and must be about the
    // id.
    SetUserData(client, {{"Gold", 1000000}, {"Crystal", 100000}});
    sv::PlayerOperation charAsCard;
    // The id is a real card the player owns, but it is sent where a character id belongs; the host
    // must look it up by the kind of the operation and not by the id alone.
    charAsCard.mutable_level_up_char()->set_char_id(kCommonCard);
    const struct {
        const char* name;
        sv::PlayerOperation op;
    } cases[] = {
        {"a card of no table", LevelUpCard(99999)},
        {"a card id as a character", charAsCard},
        {"a box as a gold pack", BuyGoldPack(kRoyalBox)},
        {"a gold pack as a box", BuyRoyalBox(kGoldPack)},
        {"a gold pack as a daily deal", BuyDailyDeal(kGoldPack)},
    };
    const DocMap before = Stored(client);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sv::Response answer = Operate(client, c.op);
        // INVALID_OPERATION marks a request that makes no sense for the tables, unlike
        // OPERATION_REFUSED, which answers a sensible one that the player's state does not permit.
        EXPECT_EQ(sv::INVALID_OPERATION, answer.return_code()) << answer.debug_message();
        EXPECT_FALSE(answer.debug_message().empty());
        EXPECT_EQ(before, Stored(client));
    }
}

// The box's contents and the day's offers are rolled by the host: no request carries them, and what
// the answer shows is what the document got.
TEST_F(EconomyNetworkTest, TheHostRollsTheBoxAndItsContentsAreWhatTheAnswerShows) {
    Client client = Guest();
    SetUserData(client, {{"Crystal", 100000}});
    // The same state in two forms: the record for adding up rewards by type, the document for
    // checking all the stored fields.
    const PlayerRecord before = Record(client);
    const DocMap stored = Stored(client);
    const sv::Response answer = Operate(client, BuyRoyalBox(kRoyalBox));
    ASSERT_EQ(sv::OK, answer.return_code()) << answer.debug_message();
    ASSERT_GT(answer.player_changes().rewards_size(), 0);
    ExpectWritten(stored, answer, Stored(client));

    // Rebuilds the player from the answer alone: the old record, less the price, plus the rewards
    // shown. If the host granted something it did not show, or showed something it did not grant,
    // the comparison below fails.
    PlayerRecord expected = before;
    expected.m_nCrystal -= tables().GetShopInfo(kRoyalBox)->m_nBuyPrice;
    for (const sv::Reward& reward : answer.player_changes().rewards()) {
        switch (static_cast<REWARD_TYPE>(reward.reward_type())) {
            case REWARD_TYPE::GOLD:
                expected.m_nGold += reward.amount();
                break;
            case REWARD_TYPE::CRYSTAL:
                expected.m_nCrystal += reward.amount();
                break;
            case REWARD_TYPE::CARD_PUZZLE_ID:
                // For a puzzle reward, value() names the card and amount() is the number of
                // pieces; gold and crystals use the amount alone.
                expected.FindCard(reward.value())->AddPieces(reward.amount());
                break;
            case REWARD_TYPE::CHAR_PUZZLE_ID:
                expected.FindChar(reward.value())->AddPieces(reward.amount());
                break;
            default:
                // Records the failure and goes on, so the remaining rewards are still added up and
                // compared.
                ADD_FAILURE() << "a reward of type " << reward.reward_type() << " the game cannot show";
        }
    }
    const PlayerRecord after = Record(client);
    EXPECT_EQ(expected.m_nGold, after.m_nGold);
    EXPECT_EQ(expected.m_nCrystal, after.m_nCrystal);
    // Whole maps are compared, so pieces credited to some other card or character fail too.
    EXPECT_EQ(expected.m_dicCard, after.m_dicCard);
    EXPECT_EQ(expected.m_dicChar, after.m_dicChar);
}

TEST_F(EconomyNetworkTest, TwoConnectionsOfOneAccountBuyTheDealAndSpendTheLastCrystalsOnce) {
    Client first = Guest();
    Client second = SameAccount(first);
    const PlayerRecord record = Record(first);
    const PlayerRecord::Offer* deal = OfferOf(record, PRODUCT_TYPE::DAILY_DEAL);
    ASSERT_NE(nullptr, deal);
    const int64_t price = Price(*deal);
    // Gold for two deals, so the loser cannot fail for lack of funds: it must be refused because
    // the deal is already bought. One purchase leaves 2 * price - price = price, which is checked
    // below.
    SetUserData(first, {{"Gold", 2 * price}});
    auto [a, b] = Race(first, OperationOf(first, BuyDailyDeal(deal->m_nShopID)), second,
                       OperationOf(second, BuyDailyDeal(deal->m_nShopID)));
    // The two comparisons add up to 0, 1 or 2, and just one success is allowed. Which connection
    // wins is not fixed, so the test names neither.
    EXPECT_EQ(1, (a.return_code() == sv::OK) + (b.return_code() == sv::OK));
    // Picks the code of whichever request did not succeed.
    EXPECT_EQ(sv::OPERATION_REFUSED, a.return_code() == sv::OK ? b.return_code() : a.return_code());
    EXPECT_EQ(price, Record(first).m_nGold);

    const int64_t boxPrice = tables().GetShopInfo(kRoyalBox)->m_nBuyPrice;
    // Crystals for a single box. A box can be bought again, so here the loser is stopped by the
    // balance, with INSUFFICIENT_FUNDS and not OPERATION_REFUSED.
    SetUserData(first, {{"Crystal", boxPrice}});
    std::tie(a, b) = Race(first, OperationOf(first, BuyRoyalBox(kRoyalBox)), second,
                          OperationOf(second, BuyRoyalBox(kRoyalBox)));
    EXPECT_EQ(1, (a.return_code() == sv::OK) + (b.return_code() == sv::OK));
    EXPECT_EQ(sv::INSUFFICIENT_FUNDS, a.return_code() == sv::OK ? b.return_code() : a.return_code());
    const PlayerRecord after = Record(first);
    const sv::Response& won = a.return_code() == sv::OK ? a : b;
    // A box may itself contain crystals, so the final balance need not be 0. The price used up all
    // there was, and what remains must equal the crystals in the winner's rewards.
    int64_t crystalsWon = 0;
    for (const sv::Reward& reward : won.player_changes().rewards()) {
        crystalsWon +=
            reward.reward_type() == static_cast<int32_t>(REWARD_TYPE::CRYSTAL) ? reward.amount() : 0;
    }
    EXPECT_EQ(crystalsWon, after.m_nCrystal);
}

TEST_F(EconomyNetworkTest, TheDeviceThatSignedInLastIsTheOneWhoseRequestsCount) {
    Client phone = Guest();
    Client tablet = SameAccount(phone);
    tablet.deviceId = "device-2";
    sv::Envelope claim;
    // A device claims the account by an ordinary merged document write of its DeviceID. Repeated
    // calls of mutable_write_document return the same message, so these lines fill a single
    // request.
    claim.mutable_write_document()->set_path(phone.UserPath() + "DeviceID");
    claim.mutable_write_document()->set_merge(true);
    DocProto::Write({{"UID", phone.uid}, {"DeviceID", tablet.deviceId}},
                    claim.mutable_write_document()->mutable_data());
    ASSERT_EQ(sv::OK, Ask(*tablet.connection, claim).return_code());
    // Given through the store so that the phone could afford the pack; its refusal is then about
    // the device and not the price.
    SetUserData(phone, {{"Crystal", 1000}});

    const DocMap before = Stored(phone);
    EXPECT_EQ(sv::DEVICE_SUPERSEDED, Operate(phone, BuyGoldPack(kGoldPack)).return_code());
    EXPECT_EQ(sv::DEVICE_SUPERSEDED,
              WriteUser(phone, {{"UserData", DocMap{{"CardDeckId", 2}}}}).return_code());
    EXPECT_EQ(before, Stored(phone));
    // The same two requests now succeed from the tablet, which shows that the device alone made
    // the difference.
    EXPECT_EQ(sv::OK, Operate(tablet, BuyGoldPack(kGoldPack)).return_code());
    EXPECT_EQ(sv::OK, WriteUser(tablet, {{"UserData", DocMap{{"CardDeckId", 2}}}}).return_code());
    EXPECT_EQ(2, Record(phone).m_nCardDeckId);
}

// A stored value out of its range (the operator's edit, an older host) is read as the nearest allowed
// one, logged, and written back with the next operation applied, after which it is whole again.
TEST_F(EconomyNetworkTest, ARepairedDocumentIsWrittenBackWithTheNextOperation) {
    Client client = Guest();
    // Two kinds of damage: a number below its range and a text where a number belongs.
    SetUserData(client, {{"Crystal", -5}, {"Rating", "high"}});
    const DocMap damaged = Stored(client);
    ASSERT_EQ(sv::OK, Operate(client, Refresh()).return_code());
    const std::string repaired = "Economy: repaired " + client.UserPath() + ": ";
    // Two fields are repaired but the document gets one line.
    EXPECT_EQ(1u, CountLines(log, repaired));
    EXPECT_EQ(1u, CountLines(log, "UserData.Crystal -5 → 0"));
    const PlayerRecord record = Record(client);
    EXPECT_EQ(0, record.m_nCrystal);
    DocMap expected = damaged;
    // The repaired rating is taken from the record, since the test fixes no value for it. What is
    // checked is that the text gave way to the number the host reads, and that nothing else in the
    // document moved.
    expected.Merge(DocMap{{"UserData", DocMap{{"Crystal", 0}, {"Rating", record.m_nRating}}}});
    EXPECT_EQ(expected, Stored(client));
    // The second refresh finds a whole document, so the count stays at 1.
    ASSERT_EQ(sv::OK, Operate(client, Refresh()).return_code());
    EXPECT_EQ(1u, CountLines(log, repaired));
}

// The host's day is the operator's zone: UTC+9 here, whose midnight is 15:00 UTC.
class EconomyZoneTest : public EconomyNetworkTest {
protected:
    static constexpr int32_t kZone = 9 * 3600;
    // 2027-01-04 14:59:00 UTC: a minute before midnight in the zone.
    static constexpr int64_t kBeforeMidnight = kStartMillis + 2 * kHour + 59 * 60 * 1000;

    // The zone is an option the host starts with, so it must be set before the base SetUp. The
    // clock is moved afterwards: 14:59 UTC is 23:59 in the zone, which leaves one minute of the
    // day.
    void SetUp() override {
        hostOptions.dayZoneOffsetSeconds = kZone;
        EconomyNetworkTest::SetUp();
        SetClock(kBeforeMidnight);
    }
};

TEST_F(EconomyZoneTest, TheHostSaysItsZoneInTheWelcomeAndItsTime) {
    // This connection never signs in: the time and zone are told to anyone connected.
    auto connection = OpenConnection();
    sv::Envelope time;
    time.mutable_get_server_time();
    const sv::Response answer = Ask(*connection, time);
    EXPECT_EQ(kZone, answer.server_time().day_zone_offset_seconds());
    EXPECT_EQ(kBeforeMidnight, answer.server_time().unix_millis());

    // The welcome is part of the handshake, so the test does the handshake by hand: send a hello
    // with its own keys, wait for the first sealed packet, and open it.
    const SecureChannel::KeyPair keys = SecureChannel::KeyPair::Generate();
    RawClient raw(Endpoint().port);
    ASSERT_TRUE(PumpUntil(
        [&] {
            raw.Service();
            return raw.connected;
        },
        {}));
    raw.Send(RawClient::Hello(keys));
    ASSERT_TRUE(PumpUntil(
        [&] {
            raw.Service();
            return !raw.Sealed().empty();
        },
        {}));
    // The channel needs the client's keys, the host's known key and the key the host sent for this
    // connection, so it can be built only after the host has answered.
    auto channel = SecureChannel::ForClient(keys, *Endpoint().hostKey, raw.HostKeyOfConnection().value());
    auto sealed = raw.Sealed().front();
    sv::Envelope welcome;
    ASSERT_TRUE(welcome.ParseFromString(channel->Open(sealed.data(), sealed.size(), nullptr).value_or("")));
    EXPECT_EQ(kZone, welcome.welcome().day_zone_offset_seconds());
    EXPECT_EQ(kBeforeMidnight, welcome.welcome().host_time_millis());
}

TEST_F(EconomyZoneTest, TheDailyResetComesOnceAtTheZonesMidnightAndNoClientCausesAnother) {
    Client client = Guest();
    const int32_t today = DayClock(kBeforeMidnight / 1000, kZone).Today();
    EXPECT_EQ(today, Record(client).m_nServerTimeDay);
    // Kept as a variable because `free` points into its list of offers.
    const PlayerRecord first = Record(client);
    const PlayerRecord::Offer* free = OfferOf(first, PRODUCT_TYPE::DAILY_FREE);
    ASSERT_NE(nullptr, free);
    ASSERT_EQ(sv::OK, Operate(client, TakeDailyItem(free->m_nShopID)).return_code());
    EXPECT_EQ(sv::OPERATION_REFUSED, Operate(client, TakeDailyItem(free->m_nShopID)).return_code());

    // Past the zone's midnight: one reset, new offers.
    AdvanceClock(2 * 60 * 1000);
    const DocMap before = Stored(client);
    const sv::Response reset = Operate(client, Refresh());
    ASSERT_EQ(sv::OK, reset.return_code()) << reset.debug_message();
    ExpectWritten(before, reset, Stored(client));
    const PlayerRecord next = Record(client);
    EXPECT_EQ(DayClock(kBeforeMidnight / 1000 + 120, kZone).Today(), next.m_nServerTimeDay);
    EXPECT_NE(today, next.m_nServerTimeDay);
    const PlayerRecord::Offer* fresh = OfferOf(next, PRODUCT_TYPE::DAILY_FREE);
    ASSERT_NE(nullptr, fresh);
    // The free item was taken yesterday, so an offer still marked as purchased would mean the list
    // was carried over instead of made anew.
    EXPECT_FALSE(fresh->m_bPurchased);
    ASSERT_EQ(sv::OK, Operate(client, TakeDailyItem(fresh->m_nShopID)).return_code());

    // The same day again writes nothing, and the client cannot put the day back to have another.
    const DocMap taken = Stored(client);
    const sv::Response quiet = Operate(client, Refresh());
    ASSERT_EQ(sv::OK, quiet.return_code());
    // An OK with no changes: a refresh on a day already reset has nothing to write.
    EXPECT_TRUE(Changed(quiet).empty());
    EXPECT_EQ(sv::FIELD_NOT_WRITABLE,
              WriteUser(client, {{"UserData", DocMap{{"ServerTimeDay", today}}}}).return_code());
    // Had the refused write moved the day back, this refresh would run another reset and the free
    // item could be taken again.
    EXPECT_EQ(sv::OK, Operate(client, Refresh()).return_code());
    EXPECT_EQ(taken, Stored(client));
    EXPECT_EQ(sv::OPERATION_REFUSED, Operate(client, TakeDailyItem(fresh->m_nShopID)).return_code());
}

TEST_F(EconomyZoneTest, KeysComeByTheHostsClock) {
    Client client = Guest();
    // The start of the refill comes from DayClock with the host's zone, so that it is on the same
    // clock the host reads.
    const int64_t since = DayClock(kBeforeMidnight / 1000, kZone).Seconds();
    SetUserData(client, {{"GoldenKey", 0}, {"GoldenKeyTime", since}});
    // Half an hour is too short for a key. It also crosses the zone's midnight, so this refresh
    // brings a daily reset as well, which must not hand out a key.
    AdvanceClock(kHour / 2);
    ASSERT_EQ(sv::OK, Operate(client, Refresh()).return_code());
    EXPECT_EQ(0, Record(client).m_nGoldenKey);
    // A client can neither add a key nor move the refill's start.
    EXPECT_EQ(sv::FIELD_NOT_WRITABLE,
              WriteUser(client, {{"UserData", DocMap{{"GoldenKey", 5}}}}).return_code());
    // Moving the start ten hours back would make keys due that no time has earned.
    EXPECT_EQ(sv::FIELD_NOT_WRITABLE,
              WriteUser(client, {{"UserData", DocMap{{"GoldenKeyTime", since - 10 * 3600}}}}).return_code());
    // An hour and a half since the start now gives 1 key; two hours more make three and a half,
    // and 3 keys. The two refused writes in between must not have shifted that count.
    AdvanceClock(kHour);
    ASSERT_EQ(sv::OK, Operate(client, Refresh()).return_code());
    EXPECT_EQ(1, Record(client).m_nGoldenKey);
    AdvanceClock(2 * kHour);
    ASSERT_EQ(sv::OK, Operate(client, Refresh()).return_code());
    EXPECT_EQ(3, Record(client).m_nGoldenKey);
}

}  // namespace
