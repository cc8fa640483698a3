#include "lobby_ui/LobbySample.h"

#include "account/UserManager.h"

namespace {
struct SampleCard {
    int32_t id;
    int32_t level;
    int64_t pieces;
};

// Owned cards at their levels, and missing ones with the pieces found so far.
constexpr SampleCard kCards[] = {
    {10001, 4, 5}, {10002, 3, 9}, {10003, 2, 1}, {10004, 6, 2}, {11001, 2, 3},  {20001, 5, 30},
    {20002, 1, 4}, {21001, 3, 2}, {22001, 1, 0}, {30002, 2, 6}, {31001, 4, 12}, {32001, 1, 1},
    {12001, 0, 6}, {30001, 0, 3}, {23001, 0, 9}, {33001, 0, 1}, {13001, 0, 0},  {31003, 0, 4},
};
constexpr int32_t kDeck[] = {10001, 20001, 10004, 31001, 21001, 30002, 11001, 32001};
}  // namespace

void LobbySample::SignIn() {
    UserManager& user = UserManager::Instance();
    // Once: every part of a shown screen asks, and the screen holds the cards made the first time.
    static bool s_bApplied = false;
    if (user.GetLogin() || (s_bApplied && !user.GetUserCardDic().empty())) {
        return;
    }
    s_bApplied = true;
    user.ResetUser();
    UserData& data = user.GetUserData();
    data.SetNickName("Sparky");
    data.m_nGold = 4850;
    data.m_nCrystal = 320;
    data.m_nRating = 1260;
    for (const SampleCard& sample : kCards) {
        if (UserCard* card = user.GetUserCardID(sample.id)) {
            card->m_nLevel = sample.level;
            card->m_nQuantity = sample.pieces;
        }
    }
    for (int32_t position = 0; position < static_cast<int32_t>(std::size(kDeck)); ++position) {
        user.SetUserCardDeckListID(position, kDeck[position]);
    }
    data.m_bUserModify = false;
    user.GetUserStatCollection().Reset();
}

TableRewardInfo LobbySample::LevelUpReward() {
    TableRewardInfo info;
    info.m_eRewardType = REWARD_TYPE::CARD_PUZZLE_ID;
    info.m_nValue = kLevelUpCardID;
    info.m_nMin = info.m_nMax = 6;
    return info;
}
