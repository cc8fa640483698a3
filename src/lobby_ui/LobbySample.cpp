#include "lobby_ui/LobbySample.h"

#include <iterator>

#include "account/UserManager.h"
#include "economy/PlayerRecord.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Random.h"
#include "tables/TableManager.h"

namespace {
struct SampleItem {
    int32_t id;
    int32_t level;
    int64_t pieces;
};

// Owned at several levels, one ready to level up, one locked with pieces on the way.
constexpr SampleItem kChars[] = {{40001, 4, 7}, {40002, 2, 5}, {41001, 1, 1}, {42001, 0, 6}};
// Owned cards at their levels, and missing ones with the pieces found so far.
constexpr SampleItem kCards[] = {
    {10001, 4, 5}, {10002, 3, 9}, {10003, 2, 1}, {10004, 6, 2}, {11001, 2, 3},  {20001, 5, 30},
    {20002, 1, 4}, {21001, 3, 2}, {22001, 1, 0}, {30002, 2, 6}, {31001, 4, 12}, {32001, 1, 1},
    {12001, 0, 6}, {30001, 0, 3}, {23001, 0, 9}, {33001, 0, 1}, {13001, 0, 0},  {31003, 0, 4},
};
constexpr int32_t kDeck[] = {10001, 20001, 10004, 31001, 21001, 30002, 11001, 32001};
}  // namespace

void LobbySample::SignIn() {
    UserManager& user = UserManager::Instance();
    // Once: every part of a shown screen asks, and the screen holds the items made the first time.
    static bool s_bApplied = false;
    if (user.GetLogin() || (s_bApplied && !user.GetUserCardDic().empty())) {
        return;
    }
    s_bApplied = true;
    user.ResetUser();
    // A new player's document as the host makes it, today's offers rolled, then the sample's values.
    user.LoadChanges(PlayerRecord::NewPlayer(TableManager::Instance(), Random::Shared(), "sample",
                                             UtilityClass::GetServerTimeDay())
                         .Write());
    UserData& data = user.GetUserData();
    data.SetNickName("Mira");
    // Stored as they are: a sample schedules no golden-key reminder.
    data.m_nRating.Store(1560);
    data.m_nGold.Store(8450);
    data.m_nCrystal.Store(320);
    data.m_nGoldenKey.Store(3);
    data.m_nGoldenKeyTime = UtilityClass::GetServerTimeSecond() - 1500;
    data.m_nWin = 48;
    data.m_nLose = 31;
    data.m_nWinningStreakHighest = 7;
    data.m_nRatingHighest = 1620;
    data.m_nCharID = kChars[0].id;
    data.m_bTutorial = false;
    for (const SampleItem& sample : kChars) {
        if (UserChar* ch = user.GetUserCharID(sample.id)) {
            ch->m_nLevel = sample.level;
            ch->m_nQuantity = sample.pieces;
        }
    }
    for (const SampleItem& sample : kCards) {
        if (UserCard* card = user.GetUserCardID(sample.id)) {
            card->m_nLevel = sample.level;
            card->m_nQuantity = sample.pieces;
        }
    }
    for (int32_t position = 0; position < static_cast<int32_t>(std::size(kDeck)); ++position) {
        user.SetUserCardDeckListID(position, kDeck[position]);
    }
    user.GetUserStatCollection().Reset();
    data.m_bUserModify = false;
}

TableRewardInfo LobbySample::LevelUpReward() {
    TableRewardInfo info;
    info.m_eRewardType = REWARD_TYPE::CARD_PUZZLE_ID;
    info.m_nValue = kLevelUpCardID;
    info.m_nMin = info.m_nMax = 6;
    return info;
}
