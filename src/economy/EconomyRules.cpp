/*
 * Applies player operations and battle results to a PlayerRecord, either paying out rewards or
 * refusing with a code and a reason. Apply and SettleBattle copy the record, bring its timers up
 * to date with Advance, and write the copy back only on success. A battle's state lives in
 * m_cBattle: BeginBattle starts it, Settle stores the result, EndBattle reports and clears it, and
 * OpenBattleBox uses up the box that a won rating battle leaves. Rewards are rolled from the
 * tables with m_cRandom, cleared of empty entries by Granted and added by Grant.
 */
#include "economy/EconomyRules.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "battle/BattleRound.h"
#include "economy/NickNameRule.h"
#include "economy/SaturatingAdd.h"
#include "frame/EnumInfo.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "platform/engine/RandomSource.h"
#include "tables/TableManager.h"

namespace sv = sparkduel::services;

namespace {

// Gold per piece of a daily deal by rarity: common, rare, epic, legend; character pieces cost twice.
constexpr std::array<int64_t, 4> kUnitPrice = {1, 10, 100, 4000};
constexpr int64_t kCharPieceFactor = 2;

// The rating's sum: the expected score over a spread of 1000 points, a change of up to 60 points.
constexpr float kRatingSpread = 1000.0f;
constexpr float kRatingStep = 60.0f;
// Gold of a battle: the rating class and 20 for a win, 5 for a loss, 10 for a draw.
constexpr int32_t kWinGoldBonus = 20;
constexpr int32_t kLoseGold = 5;
constexpr int32_t kDrawGold = 10;

EconomyRules::Result Refuse(sv::ReturnCode code, std::string why) {
    EconomyRules::Result result;
    result.m_nCode = code;
    result.m_strRefusal = std::move(why);
    return result;
}

std::string ProductName(PRODUCT_TYPE type) {
    switch (type) {
        case PRODUCT_TYPE::DAILY_FREE:
            return "free item";
        case PRODUCT_TYPE::DAILY_DEAL:
            return "daily deal";
        case PRODUCT_TYPE::ROYAL_BOX:
            return "royal box";
        case PRODUCT_TYPE::GOLD:
            return "gold pack";
        default:
            return EnumName(type);
    }
}

// The product `id` when it is one of kind `eType`; else nullptr and why in `refusal`.
const TableShopInfo* FindProduct(const TableManager& tables, int32_t id, PRODUCT_TYPE eType,
                                 std::string* refusal) {
    const TableShopInfo* product = tables.FindShopInfo(id);
    if (product == nullptr) {
        *refusal = "no product " + std::to_string(id) + " is in the shop";
        return nullptr;
    }
    // The kind must match because each operation charges in its own way: a daily offer by its
    // rolled reward, other products by the table's price.
    if (product->m_eProductType != eType) {
        *refusal = "product " + std::to_string(id) + " is a " + ProductName(product->m_eProductType) +
                   ", not a " + ProductName(eType);
        return nullptr;
    }
    return product;
}

int64_t UnitPrice(RARITY_TYPE rarity) {
    // A rarity outside the four listed has no price and counts as 0.
    const int32_t index = ToInt(rarity);
    return index >= 0 && index < static_cast<int32_t>(kUnitPrice.size())
               ? kUnitPrice[static_cast<size_t>(index)]
               : 0;
}

// What a roll gives: an entry of amount 0 (a random piece may roll one) is no reward.
std::vector<TableRewardInfo> Granted(std::vector<TableRewardInfo> rewards) {
    std::erase_if(rewards, [](const TableRewardInfo& reward) { return reward.m_nMax <= 0; });
    return rewards;
}

// Words a shortage, as in "gold 30 is less than the price 100"; callers append what the price was
// for.
std::string Amount(int64_t have, const char* what, int64_t price) {
    return std::string(what) + " " + std::to_string(have) + " is less than the price " +
           std::to_string(price);
}

}  // namespace

// Brings the golden keys, the wait after an advertisement and the daily shop up to the clock's
// time. It runs before the operation or the result is looked at, so the checks that follow see
// current values.
void EconomyRules::Advance(PlayerRecord& record, const DayClock& clock) const {
    const int64_t now = clock.Seconds();
    // A key for every refill period that has run out, as many at once as the absence was long.
    const int64_t period = GameDefine::m_nGoldenKeyAddTime;
    // A time of 0 means that no refill clock has been started. At a full stock the stored time
    // goes stale, and OpenBattleBox sets it anew when a key is used.
    if (record.m_nGoldenKeyTime > 0 && record.m_nGoldenKey < GameDefine::m_nGoldenKeyMax &&
        now - record.m_nGoldenKeyTime > period) {
        // The elapsed time must exceed a period, not just reach it, hence the -1. With a period of
        // 600 s, 1200 s elapsed give 1199 / 600 = 1 key and 1201 s give 2.
        const int64_t periods = (now - record.m_nGoldenKeyTime - 1) / period;
        const int64_t added = std::min<int64_t>(periods, GameDefine::m_nGoldenKeyMax - record.m_nGoldenKey);
        // The clock moves on only by the periods turned into keys, so the rest counts towards the
        // next one: of 1500 s with a period of 600, two keys use 1200 and 300 remain.
        record.m_nGoldenKeyTime += added * period;
        record.SetGoldenKey(record.m_nGoldenKey + added);
    }
    // Going back to 0 is what permits the next reset, since ResetShopByAd refuses for as long as
    // the field is above 0.
    if (record.m_nShopResetADTime > 0 &&
        now - record.m_nShopResetADTime > GameDefine::m_nShopResetADAddTime) {
        record.m_nShopResetADTime = 0;
    }
    // Only a later day resets: a day stored ahead (by a clock of another zone) waits for the zone's
    // date to pass it, and a day resets once.
    const int32_t today = clock.Today();
    if (today > record.m_nServerTimeDay) {
        record.m_nServerTimeDay = today;
        record.m_nBattleRewardADCount = GameDefine::m_nBattleRewardADCount;
        // The new list replaces the old one entirely, and yesterday's purchase marks go with it.
        record.m_listShop = RollShop();
    }
}

std::string EconomyRules::Name(const sv::PlayerOperation& operation) {
    // The case value of a oneof is the field number of the member that is set. With nothing set it
    // is 0, which no field can have, so the lookup yields nullptr. Taking the message type's name
    // relies on each action being a message.
    const auto* field = sv::PlayerOperation::descriptor()->FindFieldByNumber(operation.action_case());
    return field != nullptr ? field->message_type()->name() : "an empty operation";
}

EconomyRules::Result EconomyRules::Apply(PlayerRecord& record, const sv::PlayerOperation& operation,
                                         const DayClock& clock, bool bMemberOfRoom,
                                         std::optional<int32_t> nEnemyRating) {
    // Worked on a copy: a refusal leaves the record as it was, the timers' changes too.
    PlayerRecord changed = record;
    // The timers go first, so a key that has just come due can pay for a box in this same
    // operation.
    Advance(changed, clock);
    Result result = Perform(changed, operation, clock, bMemberOfRoom, nEnemyRating);
    if (result.ok()) {
        record = std::move(changed);
    }
    return result;
}

// Picks the step for the action. The steps work on Apply's copy and return a Result; one that is
// not ok makes Apply drop the copy.
EconomyRules::Result EconomyRules::Perform(PlayerRecord& record, const sv::PlayerOperation& operation,
                                           const DayClock& clock, bool bMemberOfRoom,
                                           std::optional<int32_t> nEnemyRating) const {
    switch (operation.action_case()) {
        case sv::PlayerOperation::kCreatePlayer:
            return Refuse(sv::INVALID_OPERATION,
                          "a player's record is made by the host, not changed by an operation");
        case sv::PlayerOperation::kRefresh:
            // There is nothing left to do: Apply has run Advance already, and this success makes
            // it keep the advanced record.
            return {};
        case sv::PlayerOperation::kTakeDailyItem:
            return BuyDailyOffer(record, operation.take_daily_item().shop_id(), PRODUCT_TYPE::DAILY_FREE);
        case sv::PlayerOperation::kBuyDailyDeal:
            return BuyDailyOffer(record, operation.buy_daily_deal().shop_id(), PRODUCT_TYPE::DAILY_DEAL);
        case sv::PlayerOperation::kBuyRoyalBox:
            return BuyProduct(record, operation.buy_royal_box().shop_id(), PRODUCT_TYPE::ROYAL_BOX);
        case sv::PlayerOperation::kBuyGoldPack:
            return BuyProduct(record, operation.buy_gold_pack().shop_id(), PRODUCT_TYPE::GOLD);
        case sv::PlayerOperation::kLevelUpCard:
            return LevelUp(record, operation.level_up_card().card_id(), false);
        case sv::PlayerOperation::kLevelUpChar:
            return LevelUp(record, operation.level_up_char().char_id(), true);
        case sv::PlayerOperation::kOpenBattleBox:
            return OpenBattleBox(record, operation.open_battle_box().payment(), clock);
        case sv::PlayerOperation::kResetShopByAd:
            return ResetShopByAd(record, clock);
        case sv::PlayerOperation::kRename:
            return Rename(record, operation.rename().nickname());
        case sv::PlayerOperation::kResetRecord:
            return ResetRecord(record);
        case sv::PlayerOperation::kEndTutorial:
            // Ending it twice ends it.
            record.m_bTutorial = false;
            return {};
        case sv::PlayerOperation::kBeginBattle:
            return BeginBattle(record, operation.begin_battle(), clock, bMemberOfRoom, nEnemyRating);
        case sv::PlayerOperation::kEndBattle:
            return EndBattle(record, clock, bMemberOfRoom);
        // With no default label, a case value not listed above also ends at the refusal below.
        case sv::PlayerOperation::ACTION_NOT_SET:
            break;
    }
    return Refuse(sv::INVALID_OPERATION, "the operation names no action");
}

// Sells one of the offers stored in the record. The product must exist in the tables with the
// right kind, be among today's offers and not be bought yet; only then is the price compared with
// the gold.
EconomyRules::Result EconomyRules::BuyDailyOffer(PlayerRecord& record, int32_t nShopID,
                                                 PRODUCT_TYPE eType) const {
    std::string refusal;
    const TableShopInfo* product = FindProduct(m_cTables, nShopID, eType, &refusal);
    if (product == nullptr) {
        return Refuse(sv::INVALID_OPERATION, refusal);
    }
    auto offer = std::find_if(record.m_listShop.begin(), record.m_listShop.end(),
                              [nShopID](const PlayerRecord::Offer& o) { return o.m_nShopID == nShopID; });
    // The product is real but was not drawn for today, so the record's state refuses it and the
    // request itself is not called invalid.
    if (offer == record.m_listShop.end()) {
        return Refuse(sv::OPERATION_REFUSED,
                      ProductName(eType) + " " + std::to_string(nShopID) + " is not among today's offers");
    }
    if (offer->m_bPurchased) {
        return Refuse(sv::OPERATION_REFUSED,
                      ProductName(eType) + " " + std::to_string(nShopID) + " was bought today already");
    }
    // The price follows from the reward stored in the offer, not from the table's m_nBuyPrice.
    const int64_t price = OfferPrice(*offer);
    if (record.m_nGold < price) {
        return Refuse(sv::INSUFFICIENT_FUNDS, Amount(record.m_nGold, "gold", price) + " of " +
                                                  ProductName(eType) + " " + std::to_string(nShopID));
    }
    record.m_nGold -= price;
    offer->m_bPurchased = true;
    Result result;
    // The reward was rolled along with the shop and is handed out as stored. An offer of amount 0
    // is still marked as bought but gives an empty list.
    result.m_listReward = Granted({offer->m_cReward});
    Grant(record, result.m_listReward);
    return result;
}

// Sells a product straight from the tables. Unlike a daily offer it leaves no mark in the record,
// so it can be bought again for as long as the funds last.
EconomyRules::Result EconomyRules::BuyProduct(PlayerRecord& record, int32_t nShopID,
                                              PRODUCT_TYPE eType) const {
    std::string refusal;
    const TableShopInfo* product = FindProduct(m_cTables, nShopID, eType, &refusal);
    if (product == nullptr) {
        return Refuse(sv::INVALID_OPERATION, refusal);
    }
    const int64_t price = product->m_nBuyPrice;
    const std::string what = " of " + ProductName(eType) + " " + std::to_string(nShopID);
    switch (product->m_eBuyType) {
        case BUY_TYPE::GOLD:
            if (record.m_nGold < price) {
                return Refuse(sv::INSUFFICIENT_FUNDS, Amount(record.m_nGold, "gold", price) + what);
            }
            record.m_nGold -= price;
            break;
        case BUY_TYPE::CRYSTAL:
            if (record.m_nCrystal < price) {
                return Refuse(sv::INSUFFICIENT_FUNDS, Amount(record.m_nCrystal, "crystals", price) + what);
            }
            record.m_nCrystal -= price;
            break;
        default:
            break;
    }
    Result result;
    // Rolled only after the price has been taken, so a purchase refused for lack of funds draws
    // nothing from m_cRandom.
    result.m_listReward = Granted(product->m_cReward.GachaReward(m_cTables, m_cRandom));
    Grant(record, result.m_listReward);
    return result;
}

// Raises a card or character by one level for pieces and gold. Every check comes before the first
// change, and the three changes are made together at the end.
EconomyRules::Result EconomyRules::LevelUp(PlayerRecord& record, int32_t nID, bool bChar) const {
    const char* kind = bChar ? "character " : "card ";
    const std::string name = kind + std::to_string(nID);
    PlayerRecord::Item* item = bChar ? record.FindChar(nID) : record.FindCard(nID);
    if (item == nullptr) {
        return Refuse(sv::INVALID_OPERATION, "no " + name + " is in the tables");
    }
    // The record also holds entries of level 0, which are known but not owned.
    if (item->m_nLevel < 1) {
        return Refuse(sv::OPERATION_REFUSED, name + " is not owned");
    }
    const RARITY_TYPE rarity =
        bChar ? m_cTables.GetDicChar().Find(nID)->m_eRarity : m_cTables.GetDicCard().Find(nID)->m_eRarity;
    if (item->m_nLevel >= PlayerRecord::TopLevel(rarity)) {
        return Refuse(sv::OPERATION_REFUSED, name + " is at its top level " + std::to_string(item->m_nLevel));
    }
    // The step is looked up by the present level: the row of level 3 holds the pieces and the gold
    // for reaching level 4.
    const TableLevelUPInfo* step = m_cTables.GetLevelUPInfo(rarity, item->m_nLevel);
    if (step == nullptr) {
        return Refuse(sv::OPERATION_REFUSED, "the tables have no level-up step for " + name + " at level " +
                                                 std::to_string(item->m_nLevel));
    }
    if (item->m_nQuantity < step->m_nQuantity) {
        return Refuse(sv::INSUFFICIENT_FUNDS, name + " has " + std::to_string(item->m_nQuantity) +
                                                  " pieces, fewer than the " +
                                                  std::to_string(step->m_nQuantity) + " of level " +
                                                  std::to_string(item->m_nLevel + 1));
    }
    // A step without a price costs nothing; it never pays gold out.
    const int64_t price = std::max<int64_t>(0, step->m_nPrice);
    if (record.m_nGold < price) {
        return Refuse(sv::INSUFFICIENT_FUNDS, Amount(record.m_nGold, "gold", price) + " of " + name +
                                                  "'s level " + std::to_string(item->m_nLevel + 1));
    }
    record.m_nGold -= price;
    item->m_nLevel += 1;
    // Only the pieces of this step are used up; with 25 pieces and a step of 20, 5 stay for the
    // next level.
    item->m_nQuantity -= step->m_nQuantity;
    return {};
}

// Opens the waiting box against one of three payments. The payment arrives as a plain number, so a
// value outside the known ones reaches the default case and is refused.
EconomyRules::Result EconomyRules::OpenBattleBox(PlayerRecord& record, int32_t nPayment,
                                                 const DayClock& clock) const {
    // Settle sets the flag for a won rating battle, and EndBattle carries it over when it clears
    // the rest.
    if (!record.m_cBattle.m_bBox) {
        return Refuse(sv::OPERATION_REFUSED, "no battle box is waiting to be opened");
    }
    switch (nPayment) {
        case sv::BOX_PAYMENT_KEY:
            if (record.m_nGoldenKey < 1) {
                return Refuse(sv::INSUFFICIENT_FUNDS, "no golden key is left to open the battle box");
            }
            // The refill clock starts when a full stock is first used.
            if (record.m_nGoldenKey >= GameDefine::m_nGoldenKeyMax) {
                // Below the maximum the clock is running already, and setting it again would throw
                // away the time waited for the next key.
                record.m_nGoldenKeyTime = clock.Seconds();
            }
            record.SetGoldenKey(record.m_nGoldenKey - 1);
            break;
        case sv::BOX_PAYMENT_CRYSTAL:
            if (record.m_nCrystal < kBoxCrystalPrice) {
                return Refuse(sv::INSUFFICIENT_FUNDS,
                              Amount(record.m_nCrystal, "crystals", kBoxCrystalPrice) + " of the battle box");
            }
            record.m_nCrystal -= kBoxCrystalPrice;
            break;
        case sv::BOX_PAYMENT_ADVERTISEMENT:
            if (record.m_nBattleRewardADCount < 1) {
                return Refuse(sv::INSUFFICIENT_FUNDS, "no advertisement reward is left today");
            }
            record.m_nBattleRewardADCount -= 1;
            break;
        default:
            return Refuse(sv::INVALID_OPERATION, "no box payment " + std::to_string(nPayment));
    }
    // Reached only after a payment was taken; every refusal above returns with the box still
    // waiting. Clearing the flag keeps one win from paying out twice.
    record.m_cBattle.m_bBox = false;
    Result result;
    // Settle has already added the win to the rating, so the box is rolled for the class that the
    // win led to.
    result.m_listReward = RollBattleBox(UtilityClass::GetClass(record.m_nRating));
    Grant(record, result.m_listReward);
    return result;
}

EconomyRules::Result EconomyRules::ResetShopByAd(PlayerRecord& record, const DayClock& clock) const {
    // Advance has set this back to 0 if the wait was over, so a value above 0 means that the wait
    // is still on.
    if (record.m_nShopResetADTime > 0) {
        return Refuse(sv::OPERATION_REFUSED,
                      "the shop was reset by an advertisement at " +
                          std::to_string(record.m_nShopResetADTime) + "; the next may follow after " +
                          std::to_string(record.m_nShopResetADTime + GameDefine::m_nShopResetADAddTime));
    }
    record.m_nShopResetADTime = clock.Seconds();
    // Free item and deals are all rolled anew, and purchase marks vanish with the old list. The
    // stored day is left alone, so the next daily reset still comes.
    record.m_listShop = RollShop();
    return {};
}

EconomyRules::Result EconomyRules::Rename(PlayerRecord& record, const std::string& strNickName) const {
    // Check returns 0 for a name that is allowed, and otherwise the number of the text that says
    // why not.
    if (const int32_t refusal = NickNameRule::Check(strNickName, record.GetNickName(), false)) {
        return Refuse(sv::INVALID_OPERATION,
                      "the nickname is refused (text " + std::to_string(refusal) + ")");
    }
    // The first name is free.
    const int64_t cost = record.m_strNickName.empty() ? 0 : kRenameCost;
    // For a first name the cost is 0, so an account without crystals passes here.
    if (record.m_nCrystal < cost) {
        return Refuse(sv::INSUFFICIENT_FUNDS,
                      Amount(record.m_nCrystal, "crystals", cost) + " of a new nickname");
    }
    record.m_nCrystal -= cost;
    record.m_strNickName = strNickName;
    return {};
}

EconomyRules::Result EconomyRules::ResetRecord(PlayerRecord& record) const {
    if (record.m_nCrystal < kRecordResetCost) {
        return Refuse(sv::INSUFFICIENT_FUNDS,
                      Amount(record.m_nCrystal, "crystals", kRecordResetCost) + " of a record reset");
    }
    record.m_nCrystal -= kRecordResetCost;
    // The wins and losses return to 0; draws, rating and winning streak stay as they are.
    record.m_nWin = 0;
    record.m_nLose = 0;
    return {};
}

// Starts a battle for the record in the given room. Beginning again in the same room while the
// battle is on succeeds and changes nothing, so the call may be repeated; a different room
// replaces the battle held so far.
EconomyRules::Result EconomyRules::BeginBattle(PlayerRecord& record, const sv::BeginBattle& begin,
                                               const DayClock& clock, bool bMemberOfRoom,
                                               std::optional<int32_t> nEnemyRating) const {
    const std::string& room = begin.room_name();
    // The number comes from the message and may be outside the enum, so the check below admits
    // just the two known types.
    const auto type = static_cast<BATTLE_TYPE>(begin.battle_type());
    if (room.empty()) {
        return Refuse(sv::INVALID_OPERATION, "a battle begins in a named room");
    }
    if (type != BATTLE_TYPE::RATING && type != BATTLE_TYPE::FRIEND) {
        return Refuse(sv::INVALID_OPERATION, "no battle type " + std::to_string(begin.battle_type()));
    }
    if (!bMemberOfRoom) {
        return Refuse(sv::NOT_ALLOWED_IN_STATE, "the account is no active member of room " + room);
    }
    if (!nEnemyRating) {
        if (type == BATTLE_TYPE::RATING && !begin.ai_mode()) {
            return Refuse(sv::INVALID_OPERATION, "a rating battle against a player needs the enemy's rating");
        }
        // An AI opponent without a rating is given the player's own, which makes the expected
        // score 0.5: a win brings 30 points and a loss costs 30. A friend battle uses no rating,
        // so 0 will do.
        nEnemyRating = type == BATTLE_TYPE::RATING ? record.m_nRating : 0;
    }
    PlayerRecord::Battle& battle = record.m_cBattle;
    // On means started and without a result. Settle sets the start time to 0 and stores a result,
    // so a settled battle fails both tests.
    const bool going = battle.m_nStartTime > 0 && battle.m_eResult == BATTLE_RESULT::NONE;
    if (battle.m_strRoomName == room) {
        // Begun already, its start stands, so the rejoin time does not start again; settled, the
        // room's battle is over and is not begun, and settled, again.
        return going ? Result{} : Refuse(sv::OPERATION_REFUSED, "the battle of room " + room + " is over");
    }
    if (going && battle.m_eBattleType == BATTLE_TYPE::RATING) {
        // A rating battle left for another counts as lost.
        Result lost;
        // This must come before the entry is overwritten, because Settle reads the old battle's
        // type and enemy rating. Rating, gold and loss count change in the record, but the local
        // result is dropped, so the caller is not told of the loss.
        Settle(record, BATTLE_RESULT::LOSE, lost);
    }
    // The whole entry is replaced; a box still waiting is not carried over here as it is in
    // EndBattle.
    battle = {};
    battle.m_nStartTime = clock.Seconds();
    // Negative enemy ratings are raised to 0.
    battle.m_nEnemyRating = std::max(0, *nEnemyRating);
    battle.m_eBattleType = type;
    battle.m_bAIMode = begin.ai_mode();
    battle.m_strRoomName = room;
    return {};
}

// Closes the battle entry and reports its outcome. A settled battle returns its stored result, an
// unsettled rating battle is either refused as still on or counted as lost, and an unsettled
// friend battle is cleared without a result.
EconomyRules::Result EconomyRules::EndBattle(PlayerRecord& record, const DayClock& clock,
                                             bool bMemberOfRoom) const {
    PlayerRecord::Battle& battle = record.m_cBattle;
    Result result;
    if (battle.m_eResult == BATTLE_RESULT::NONE) {
        // With no start and no result there is nothing to end. That is a success, so a second call
        // does no harm.
        if (battle.m_nStartTime <= 0) {
            return result;
        }
        if (battle.m_eBattleType == BATTLE_TYPE::RATING) {
            const int64_t played = clock.Seconds() - battle.m_nStartTime;
            // Both conditions are needed to refuse. With a rejoin time of 300 s, a member is
            // refused at 299 s and takes the loss at 300 s, while a player who is no longer a
            // member takes it at once.
            if (bMemberOfRoom && played < GameDefine::m_nBattleReJoinTime) {
                return Refuse(sv::NOT_ALLOWED_IN_STATE, "the battle of room " + battle.m_strRoomName +
                                                            " is on; it began " + std::to_string(played) +
                                                            " s ago");
            }
            // Left, or not rejoined in time: a loss.
            Settle(record, BATTLE_RESULT::LOSE, result);
        }
    } else {
        // The rating and gold were booked by Settle, so this only reports them. The entry is
        // cleared below, so the report is given once.
        result.m_eResult = battle.m_eResult;
        result.m_nRatingChange = battle.m_nRatingChange;
        result.m_nGold = battle.m_nGold;
    }
    // The box of a won battle stays to be opened.
    const bool box = battle.m_bBox;
    battle = {};
    battle.m_bBox = box;
    return result;
}

// Drops an unsettled battle that began before the given host start, with no result and no change
// to rating or gold. Returns whether it dropped one. The start must be on the scale of
// DayClock::Seconds, since m_nStartTime is taken from there.
bool EconomyRules::EndOutlivedBattle(PlayerRecord& record, int64_t nHostStartSeconds) {
    PlayerRecord::Battle& battle = record.m_cBattle;
    // A battle that began in the very second of the host's start is kept.
    if (battle.m_nStartTime <= 0 || battle.m_nStartTime >= nHostStartSeconds ||
        battle.m_eResult != BATTLE_RESULT::NONE) {
        return false;
    }
    // Clearing the entry would lose the flag, so it is saved first and put back.
    const bool box = battle.m_bBox;
    battle = {};
    battle.m_bBox = box;
    return true;
}

// Books a battle's result for the record. As in Apply, the work is done on an advanced copy, so a
// refusal leaves the record untouched, timers included.
EconomyRules::Result EconomyRules::SettleBattle(PlayerRecord& record, const std::string& strRoomName,
                                                BATTLE_RESULT eResult, const DayClock& clock) const {
    PlayerRecord changed = record;
    Advance(changed, clock);
    const PlayerRecord::Battle& battle = changed.m_cBattle;
    // The room ties a result to its battle: one that arrives late, after the record has moved on
    // to another room, is refused.
    if (battle.m_strRoomName != strRoomName) {
        return Refuse(sv::OPERATION_REFUSED,
                      "the record names room \"" + battle.m_strRoomName + "\", not \"" + strRoomName + "\"");
    }
    // Settle stores a result and sets the start to 0, so a second result for the same room stops
    // here and the rating changes once.
    if (battle.m_nStartTime <= 0 || battle.m_eResult != BATTLE_RESULT::NONE) {
        return Refuse(sv::OPERATION_REFUSED, "the battle of room " + strRoomName + " is settled already");
    }
    if (eResult != BATTLE_RESULT::WIN && eResult != BATTLE_RESULT::LOSE && eResult != BATTLE_RESULT::DRAW) {
        return Refuse(sv::INVALID_OPERATION, "no battle result " + std::to_string(ToInt(eResult)));
    }
    Result result;
    Settle(changed, eResult, result);
    record = std::move(changed);
    return result;
}

// Writes a result into the record and into the battle entry; SettleBattle, EndBattle and
// BeginBattle all end a battle through it. The callers make sure that the battle is unsettled, as
// this does not check. A friend battle gets its result but changes neither rating, gold nor
// counts.
void EconomyRules::Settle(PlayerRecord& record, BATTLE_RESULT eResult, Result& result) const {
    PlayerRecord::Battle& battle = record.m_cBattle;
    result.m_eResult = eResult;
    if (battle.m_eBattleType == BATTLE_TYPE::RATING) {
        const int32_t own = record.m_nRating;
        // Widened: a rating at either end of int32 would overflow the difference.
        const auto difference = static_cast<int64_t>(battle.m_nEnemyRating) - own;
        // The expected score lies between 0 and 1, and is 0.5 for equal ratings. Against an enemy
        // 1000 points higher it is 1 / (1 + 10), about 0.09, so a win brings about 54.5 points,
        // rounded to 55, and a loss costs about 5.5, rounded to 5.
        const float expected =
            1.0f / (1.0f + std::pow(10.0f, static_cast<float>(difference) / kRatingSpread));
        switch (eResult) {
            case BATTLE_RESULT::WIN:
                // A win brings at least 1 point. Against an enemy 3000 points lower the sum is
                // about 0.06 and would round to 0.
                record.SetRating(SaturatingAdd(
                    own, std::max(1, static_cast<int32_t>(RoundHalfEven((1.0f - expected) * kRatingStep)))));
                // SetRating has run by now, so the gold follows the class of the new rating, not
                // the old one.
                result.m_nGold = UtilityClass::GetClass(record.m_nRating) + kWinGoldBonus;
                record.m_nWin = SaturatingAdd<int64_t>(record.m_nWin, 1);
                record.SetWinningStreak(SaturatingAdd<int64_t>(record.m_nWinningStreak, 1));
                break;
            case BATTLE_RESULT::LOSE:
                // A loss has no least change: against an enemy 3000 points higher it rounds to 0
                // and the rating stays.
                record.SetRating(
                    SaturatingAdd(own, static_cast<int32_t>(RoundHalfEven((0.0f - expected) * kRatingStep))));
                result.m_nGold = kLoseGold;
                record.m_nLose = SaturatingAdd<int64_t>(record.m_nLose, 1);
                record.SetWinningStreak(0);
                break;
            // A draw leaves the rating and the winning streak alone, whatever the two ratings are.
            default:
                result.m_nGold = kDrawGold;
                record.m_nDraw = SaturatingAdd<int64_t>(record.m_nDraw, 1);
                break;
        }
        // What the rating's bounds let through is the change.
        result.m_nRatingChange = static_cast<int64_t>(record.m_nRating) - own;
        record.m_nGold = SaturatingAdd<int64_t>(record.m_nGold, result.m_nGold);
    }
    // A start of 0 together with a result is the mark of a settled battle, which the other battle
    // methods test for. The amounts are kept so that EndBattle can report them later.
    battle.m_nStartTime = 0;
    battle.m_eResult = eResult;
    battle.m_nRatingChange = result.m_nRatingChange;
    battle.m_nGold = result.m_nGold;
    battle.m_bBox = battle.m_eBattleType == BATTLE_TYPE::RATING && eResult == BATTLE_RESULT::WIN;
}

// Adds rewards to the record. m_nMax holds the amount and, for pieces, m_nValue holds the id of
// the card or character. Gold and crystals stop at the top of their range instead of wrapping
// round.
void EconomyRules::Grant(PlayerRecord& record, const std::vector<TableRewardInfo>& listReward) const {
    for (const TableRewardInfo& reward : listReward) {
        switch (reward.m_eRewardType) {
            case REWARD_TYPE::CHAR_PUZZLE_ID:
            case REWARD_TYPE::CARD_PUZZLE_ID: {
                const bool isChar = reward.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID;
                PlayerRecord::Item* item =
                    isChar ? record.FindChar(reward.m_nValue) : record.FindCard(reward.m_nValue);
                // A reward that names an unknown id is logged and left out, and the rest of the
                // list is still given.
                if (item == nullptr) {
                    Log::Error("EconomyRules: " + std::string(isChar ? "character " : "card ") +
                               std::to_string(reward.m_nValue) + " of a reward is not in the tables");
                    break;
                }
                item->AddPieces(reward.m_nMax);
                break;
            }
            case REWARD_TYPE::GOLD:
                record.m_nGold = SaturatingAdd<int64_t>(record.m_nGold, reward.m_nMax);
                break;
            case REWARD_TYPE::CRYSTAL:
                record.m_nCrystal = SaturatingAdd<int64_t>(record.m_nCrystal, reward.m_nMax);
                break;
            default:
                Log::Error("EconomyRules: a reward of type " + EnumName(reward.m_eRewardType) +
                           " is given to no one");
                break;
        }
    }
}

// Makes the day's offers: one free product drawn at random, then every daily deal of the tables. A
// kind that the tables lack simply adds no offer.
std::vector<PlayerRecord::Offer> EconomyRules::RollShop() const {
    std::vector<PlayerRecord::Offer> offers;
    const std::vector<TableShopInfo>* free = m_cTables.GetShopList(PRODUCT_TYPE::DAILY_FREE);
    if (free != nullptr && !free->empty()) {
        // The index relies on Range leaving out its upper end, so a list of 3 gives 0, 1 or 2.
        const auto index = static_cast<size_t>(m_cRandom.Range(0, static_cast<int32_t>(free->size())));
        offers.push_back(RollOffer((*free)[index]));
    }
    if (const std::vector<TableShopInfo>* deals = m_cTables.GetShopList(PRODUCT_TYPE::DAILY_DEAL)) {
        for (const TableShopInfo& product : *deals) {
            offers.push_back(RollOffer(product));
        }
    }
    return offers;
}

// Rolls the reward when the offer is made and stores it. The player therefore gets exactly what
// the shop showed, at the price that OfferPrice derives from it.
PlayerRecord::Offer EconomyRules::RollOffer(const TableShopInfo& product) const {
    const std::vector<TableRewardInfo> roll = product.m_cReward.GachaReward(m_cTables, m_cRandom);
    // A wrong count is logged but does not stop the shop: of several rewards the first is kept.
    if (roll.size() != 1) {
        Log::Error("EconomyRules: daily product " + std::to_string(product.m_nID) + " rolled " +
                   std::to_string(roll.size()) + " rewards, not 1");
    }
    PlayerRecord::Offer offer;
    offer.m_nShopID = product.m_nID;
    // A roll without an entry leaves an offer of nothing, which costs nothing.
    offer.m_cReward = roll.empty() ? TableRewardInfo{REWARD_TYPE::GOLD, 0, 0, 0, 0} : roll.front();
    return offer;
}

// Rolls the battle box for a rating class and sometimes turns its gold into crystals.
std::vector<TableRewardInfo> EconomyRules::RollBattleBox(int32_t nClass) const {
    std::vector<TableRewardInfo> rewards = m_cTables.GachaBattleResultReward(nClass, m_cRandom);
    // The exchange is tried only on a box of the expected size. Any other box is logged and given
    // as rolled.
    if (rewards.size() == kBattleBoxRewards) {
        // The draw is one of 0 to 99, so kCrystalChance is a percentage.
        if (m_cRandom.Range(0, 100) < kCrystalChance) {
            auto gold = std::find_if(rewards.begin(), rewards.end(), [](const TableRewardInfo& reward) {
                return reward.m_eRewardType == REWARD_TYPE::GOLD;
            });
            if (gold != rewards.end()) {
                gold->m_eRewardType = REWARD_TYPE::CRYSTAL;
                gold->m_nValue = 0;
                // The crystal amount does not depend on the gold it replaces: class 4 gives 4 +
                // kCrystalBonus. Both bounds are set alike, and Grant reads m_nMax.
                gold->m_nMin = gold->m_nMax = nClass + kCrystalBonus;
            }
        }
    } else {
        Log::Error("EconomyRules: the battle box of rating class " + std::to_string(nClass) + " rolled " +
                   std::to_string(rewards.size()) + " rewards, not " + std::to_string(kBattleBoxRewards));
    }
    return Granted(std::move(rewards));
}

// Prices a daily offer as unit price by rarity times amount, doubled for characters: 20 pieces of
// a rare card cost 10 * 20 = 200 gold, and 20 of a rare character 400.
int64_t EconomyRules::OfferPrice(const PlayerRecord::Offer& offer) const {
    const TableShopInfo* product = m_cTables.FindShopInfo(offer.m_nShopID);
    // An offer whose product is not sold for gold, or is no longer in the tables, costs nothing.
    if (product == nullptr || product->m_eBuyType != BUY_TYPE::GOLD) {
        return 0;
    }
    const TableRewardInfo& reward = offer.m_cReward;
    const int64_t amount = reward.m_nMax;
    switch (reward.m_eRewardType) {
        case REWARD_TYPE::CARD_PUZZLE_ID: {
            const TableCardInfo* card = m_cTables.GetDicCard().Find(reward.m_nValue);
            return card != nullptr ? UnitPrice(card->m_eRarity) * amount : 0;
        }
        case REWARD_TYPE::CHAR_PUZZLE_ID: {
            const TableCharInfo* character = m_cTables.GetDicChar().Find(reward.m_nValue);
            return character != nullptr ? UnitPrice(character->m_eRarity) * amount * kCharPieceFactor : 0;
        }
        default:
            // The empty offer that RollOffer makes, gold of amount 0, also ends here if its
            // product is sold for gold: it is logged and costs 0.
            Log::Error("EconomyRules: daily offer " + std::to_string(offer.m_nShopID) + " gives " +
                       EnumName(reward.m_eRewardType) + ", which has no gold price");
            return 0;
    }
}
