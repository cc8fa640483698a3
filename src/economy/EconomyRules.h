#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/DayClock.h"
#include "economy/PlayerRecord.h"
#include "frame/GameEnums.h"
#include "services.pb.h"
#include "tables/TableRewardInfo.h"

class TableManager;
class RandomSource;
struct TableShopInfo;

// The economy's rules, one copy for the game and the host: each of the player's operations checked
// against the tables, the record and the clock, and applied to the record, or refused leaving it as
// it was. The game runs them first to answer its player at once; the host's run is what stands.
class EconomyRules {
public:
    struct Result {
        // sparkduel::services::ReturnCode: OK, INSUFFICIENT_FUNDS, OPERATION_REFUSED,
        // INVALID_OPERATION (unknown product or item, malformed), NOT_ALLOWED_IN_STATE.
        int32_t m_nCode = 0;
        std::string m_strRefusal;  // why, for the log and the reply; empty when applied
        // What a box or offer gave, in the order shown.
        std::vector<TableRewardInfo> m_listReward;
        // A battle settled or ended (EndBattle, SettleBattle).
        BATTLE_RESULT m_eResult = BATTLE_RESULT::NONE;
        int64_t m_nRatingChange = 0;
        int32_t m_nGold = 0;

        bool ok() const { return m_nCode == 0; }
    };

    // Box prices and costs the screens show.
    static constexpr int64_t kBoxCrystalPrice = 50;
    static constexpr int64_t kRecordResetCost = 50;
    static constexpr int64_t kRenameCost = 100;
    // The chance, in per cent, that a battle box's gold is crystals instead: the rating class and
    // kCrystalBonus of them.
    static constexpr int32_t kCrystalChance = 5;
    static constexpr int32_t kCrystalBonus = 20;
    // A battle box gives two rewards.
    static constexpr size_t kBattleBoxRewards = 2;

    EconomyRules(const TableManager& tables, RandomSource& random) : m_cTables(tables), m_cRandom(random) {}

    // The operation's name as the protocol has it ("BuyDailyDeal"), for the logs of game and host.
    static std::string Name(const sparkduel::services::PlayerOperation& operation);

    // The timers due by `clock`, before every operation: the keys of every refill period passed
    // (the refill stops at the maximum), the end of the advertisement cool-down, and the daily
    // reset when the zone's date is later than the stored one (never for an earlier one).
    void Advance(PlayerRecord& record, const DayClock& clock) const;
    // A battle begun before `nHostStartSeconds` (on the day clock) and not settled was running when
    // the host stopped, and nothing will settle it: it ends without a result, and without costing
    // the player a loss. The box of a won battle stays. True when it ended one.
    static bool EndOutlivedBattle(PlayerRecord& record, int64_t nHostStartSeconds);

    // One operation of the player. `bMemberOfRoom` says, for BeginBattle and EndBattle, whether the
    // account is an active member of the record's room (the host knows; the game passes true).
    // `nEnemyRating` is, for BeginBattle, the rating the caller knows for the other member (for a
    // battle against the computer, the player's own, which is taken when none is given); a rating
    // battle against a person is refused without it.
    Result Apply(PlayerRecord& record, const sparkduel::services::PlayerOperation& operation,
                 const DayClock& clock, bool bMemberOfRoom,
                 std::optional<int32_t> nEnemyRating = std::nullopt);

    // A battle's result the room carried, for the player whose record names the room: for a
    // rating battle the rating change against the record's enemy rating, the gold, the record, and
    // the box of a win; a friend battle keeps only its result. Refused when the record names
    // another room or the battle is settled already.
    Result SettleBattle(PlayerRecord& record, const std::string& strRoomName, BATTLE_RESULT eResult,
                        const DayClock& clock) const;

    // The daily offers anew: the free item drawn from its products, every daily deal rolled.
    std::vector<PlayerRecord::Offer> RollShop() const;
    // A battle box of rating class `nClass`: the table's roll, gold turned crystals at kCrystalChance.
    std::vector<TableRewardInfo> RollBattleBox(int32_t nClass) const;
    // The gold price of a daily offer (0 for the free item).
    int64_t OfferPrice(const PlayerRecord::Offer& offer) const;

private:
    Result Perform(PlayerRecord& record, const sparkduel::services::PlayerOperation& operation,
                   const DayClock& clock, bool bMemberOfRoom, std::optional<int32_t> nEnemyRating) const;
    // The day's free item or a daily deal, for its gold price.
    Result BuyDailyOffer(PlayerRecord& record, int32_t nShopID, PRODUCT_TYPE eType) const;
    // A royal box or a gold pack, for its price; its contents rolled now.
    Result BuyProduct(PlayerRecord& record, int32_t nShopID, PRODUCT_TYPE eType) const;
    Result LevelUp(PlayerRecord& record, int32_t nID, bool bChar) const;
    Result OpenBattleBox(PlayerRecord& record, int32_t nPayment, const DayClock& clock) const;
    Result ResetShopByAd(PlayerRecord& record, const DayClock& clock) const;
    Result Rename(PlayerRecord& record, const std::string& strNickName) const;
    Result ResetRecord(PlayerRecord& record) const;
    Result BeginBattle(PlayerRecord& record, const sparkduel::services::BeginBattle& begin,
                       const DayClock& clock, bool bMemberOfRoom, std::optional<int32_t> nEnemyRating) const;
    Result EndBattle(PlayerRecord& record, const DayClock& clock, bool bMemberOfRoom) const;
    // The record's battle over with `eResult`: for a rating battle the rating, the record and the
    // gold, as the outcome in `result`; the battle keeps its room and outcome, and a won rating
    // battle leaves its box.
    void Settle(PlayerRecord& record, BATTLE_RESULT eResult, Result& result) const;
    void Grant(PlayerRecord& record, const std::vector<TableRewardInfo>& listReward) const;
    PlayerRecord::Offer RollOffer(const TableShopInfo& product) const;

    const TableManager& m_cTables;
    RandomSource& m_cRandom;
};
