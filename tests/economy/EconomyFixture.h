#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "economy/DayClock.h"
#include "economy/EconomyRules.h"
#include "economy/PlayerRecord.h"
#include "platform/engine/Application.h"
#include "platform/engine/RandomSource.h"
#include "services.pb.h"
#include "tables/TableManager.h"

namespace sv = sparkduel::services;

// The shipped tables, in a table set of the tests' own: the rules must never reach the game's.
inline const TableManager& ShippedTables() {
    static const TableManager* tables = [] {
        auto* own = new TableManager();
        if (!own->Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::ENG)) {
            ADD_FAILURE() << "the shipped tables did not load from " << Application::assetsPath();
        }
        return own;
    }();
    return *tables;
}

// The Unix time of a zone's local date and time, by the C library's own calendar.
inline int64_t UnixAt(int32_t date, int32_t hour = 12, int32_t minute = 0, int32_t zoneSeconds = 0) {
    std::tm tm{};
    tm.tm_year = date / 10000 - 1900;
    tm.tm_mon = date / 100 % 100 - 1;
    tm.tm_mday = date % 100;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<int64_t>(timegm(&tm)) - zoneSeconds;
}

inline DayClock ClockAt(int32_t date, int32_t hour = 12, int32_t minute = 0, int32_t zoneSeconds = 0) {
    return DayClock(UnixAt(date, hour, minute, zoneSeconds), zoneSeconds);
}

// A new player of 2027-01-03 and the rules with a seeded stream; every test starts at noon of that
// day in UTC.
class EconomyTest : public ::testing::Test {
protected:
    static constexpr int32_t kToday = 20270103;

    EconomyTest()
        : m_cTables(ShippedTables()),
          m_cRules(m_cTables, m_cRandom),
          m_cClock(ClockAt(kToday)),
          m_cRecord(PlayerRecord::NewPlayer(m_cTables, m_cRandom, "player-1", kToday)) {}

    EconomyRules::Result Apply(const sv::PlayerOperation& operation, bool bMember = true) {
        return m_cRules.Apply(m_cRecord, operation, m_cClock, bMember);
    }

    // Operations by their action.
    static sv::PlayerOperation TakeDailyItem(int32_t id) {
        sv::PlayerOperation op;
        op.mutable_take_daily_item()->set_shop_id(id);
        return op;
    }
    static sv::PlayerOperation BuyDailyDeal(int32_t id) {
        sv::PlayerOperation op;
        op.mutable_buy_daily_deal()->set_shop_id(id);
        return op;
    }
    static sv::PlayerOperation BuyRoyalBox(int32_t id) {
        sv::PlayerOperation op;
        op.mutable_buy_royal_box()->set_shop_id(id);
        return op;
    }
    static sv::PlayerOperation BuyGoldPack(int32_t id) {
        sv::PlayerOperation op;
        op.mutable_buy_gold_pack()->set_shop_id(id);
        return op;
    }
    static sv::PlayerOperation LevelUpCard(int32_t id) {
        sv::PlayerOperation op;
        op.mutable_level_up_card()->set_card_id(id);
        return op;
    }
    static sv::PlayerOperation LevelUpChar(int32_t id) {
        sv::PlayerOperation op;
        op.mutable_level_up_char()->set_char_id(id);
        return op;
    }
    static sv::PlayerOperation OpenBattleBox(sv::BoxPayment payment) {
        sv::PlayerOperation op;
        op.mutable_open_battle_box()->set_payment(payment);
        return op;
    }
    static sv::PlayerOperation ResetShopByAd() {
        sv::PlayerOperation op;
        op.mutable_reset_shop_by_ad();
        return op;
    }
    static sv::PlayerOperation Rename(const std::string& name) {
        sv::PlayerOperation op;
        op.mutable_rename()->set_nickname(name);
        return op;
    }
    static sv::PlayerOperation ResetRecord() {
        sv::PlayerOperation op;
        op.mutable_reset_record();
        return op;
    }
    static sv::PlayerOperation EndTutorial() {
        sv::PlayerOperation op;
        op.mutable_end_tutorial();
        return op;
    }
    static sv::PlayerOperation Refresh() {
        sv::PlayerOperation op;
        op.mutable_refresh();
        return op;
    }
    static sv::PlayerOperation BeginBattle(const std::string& room, BATTLE_TYPE type, bool ai = false) {
        sv::PlayerOperation op;
        op.mutable_begin_battle()->set_room_name(room);
        op.mutable_begin_battle()->set_battle_type(ToInt(type));
        op.mutable_begin_battle()->set_ai_mode(ai);
        return op;
    }
    static sv::PlayerOperation EndBattle() {
        sv::PlayerOperation op;
        op.mutable_end_battle();
        return op;
    }

    // Today's offers made known: one free item and one daily deal of the given contents.
    void SetOffers(const TableRewardInfo& free, const TableRewardInfo& deal) {
        m_cRecord.m_listShop = {{kFreeGold, free, false}, {kDealRare, deal, false}};
    }
    static TableRewardInfo Reward(REWARD_TYPE type, int32_t value, int32_t amount) {
        return TableRewardInfo{type, value, amount, amount, 0};
    }

    // Products of the shipped shop: the free gold (200 to 500), the deals of common and rare
    // pieces, the smallest royal box (100 crystals) and gold pack (50 crystals for 1000 gold).
    static constexpr int32_t kFreeGold = 51001;
    static constexpr int32_t kFreeCrystal = 51002;
    static constexpr int32_t kDealCommon = 52001;
    static constexpr int32_t kDealRare = 52002;
    static constexpr int32_t kRoyalBox = 53001;
    static constexpr int32_t kGoldPack = 55001;

    const TableManager& m_cTables;
    RandomSource m_cRandom{7};
    EconomyRules m_cRules;
    DayClock m_cClock;
    PlayerRecord m_cRecord;
};
