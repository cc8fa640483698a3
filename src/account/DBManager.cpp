#include "account/DBManager.h"

#include <utility>

#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

void DBManager::Init() {
    m_cDB = &m_cClientStore;
}
void DBManager::ApplicationQuit() {}

void DBManager::Reset() {
    const std::string uid = UserManager::Instance().GetUserData().m_strUID;
    m_docUser = "User/" + uid;
    m_docDevice = "User/" + uid + "DeviceID";
}

void DBManager::AddUserData(DocMap& map) const {
    const UserData& data = UserManager::Instance().GetUserData();
    map.Set("UserData", DocMap{
                            {"NickName", data.GetNickName()},
                            {"GoldenKey", data.m_nGoldenKey.Get()},
                            {"GoldenKeyTime", data.m_nGoldenKeyTime.Get()},
                            {"Gold", data.m_nGold.Get()},
                            {"Crystal", data.m_nCrystal.Get()},
                            {"CharID", data.m_nCharID.Get()},
                            {"CardDeckId", data.m_nCardDeckId.Get()},
                            {"Win", data.m_nWin.Get()},
                            {"Lose", data.m_nLose.Get()},
                            {"Draw", data.m_nDraw.Get()},
                            {"Rating", data.m_nRating.Get()},
                            {"WinningStreak", data.m_nWinningStreak.Get()},
                            {"RatingHighest", data.m_nRatingHighest.Get()},
                            {"WinningStreakHighest", data.m_nWinningStreakHighest.Get()},
                            {"ServerTimeDay", data.m_nServerTimeDay.Get()},
                            {"BattleRewardADCount", data.m_nBattleRewardADCount.Get()},
                            {"ShopResetADTime", data.m_nShopResetADTime.Get()},
                            {"Tutorial", data.m_bTutorial.Get()},
                        });
}

namespace {
// "Char" or "Card": an entry for each listed id of the collection.
template <class Item>
void AddItems(DocMap& map, const char* field, const std::vector<int32_t>& ids,
              Item* (UserManager::*find)(int32_t)) {
    DocMap entries;
    for (const int32_t id : ids) {
        const Item* item = (UserManager::Instance().*find)(id);
        if (item == nullptr) {
            Log::Error(UtilityClass::StrFormat("DBManager: {0} {1} is not in the collection", field, id));
            continue;
        }
        entries.Set(std::to_string(id),
                    DocMap{{"Level", item->m_nLevel.Get()}, {"Quantity", item->m_nQuantity.Get()}});
    }
    map.Set(field, std::move(entries));
}
}  // namespace

void DBManager::AddUserChar(DocMap& map, const std::vector<int32_t>& listCharID) const {
    AddItems(map, "Char", listCharID, &UserManager::GetUserCharID);
}

void DBManager::AddUserCard(DocMap& map, const std::vector<int32_t>& listCardID) const {
    AddItems(map, "Card", listCardID, &UserManager::GetUserCardID);
}

void DBManager::AddUserCardDeck(DocMap& map) const {
    DocMap decks;
    for (int32_t deck = 0; deck < GameDefine::m_nCardDeckCount; ++deck) {
        DocArray ids;
        if (const std::vector<int32_t>* list = UserManager::Instance().GetUserCardDeckListByDeckId(deck)) {
            ids.assign(list->begin(), list->end());
        }
        decks.Set(std::to_string(deck), std::move(ids));
    }
    map.Set("CardDeck", std::move(decks));
}

void DBManager::AddUserShop(DocMap& map) const {
    DocMap offers;
    int32_t index = 0;
    for (const auto& [id, shop] : UserManager::Instance().GetUserShopDic()) {
        offers.Set(std::to_string(index++), DocMap{
                                                {"ShopID", id},
                                                {"RewardType", ToInt(shop.m_cRewardInfo.m_eRewardType)},
                                                {"RewardValue", shop.m_cRewardInfo.m_nValue},
                                                {"RewardMax", shop.m_cRewardInfo.m_nMax},
                                                {"Purchased", shop.m_bPurchased.Get()},
                                            });
    }
    map.Set("Shop", std::move(offers));
}

void DBManager::AddBattleData(DocMap& map, int64_t nServerTime, int32_t nEnemyRating,
                              const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode) const {
    map.Set("Battle", DocMap{
                          {"StartTime", nServerTime},
                          {"EnemyRating", nEnemyRating},
                          {"BattleType", ToInt(eBattleType)},
                          {"AIMode", bAIMode},
                          {"RoomName", strRoomName},
                      });
}

Task<bool> DBManager::Write(const std::string& strPath, DocMap map, bool bBlock, RESTART_TYPE eFailure) {
    if (bBlock) {
        UIManager::Instance().ShowBlockNetwork(true, false);
    }
    const auto finish = [bBlock, eFailure, strPath](const std::string& error) {
        if (!error.empty()) {
            Log::Error(UtilityClass::StrFormat("DBManager: writing {0} failed: {1}", strPath, error));
            GameManager::Instance().ReStart(eFailure, true);
        }
        if (bBlock) {
            UIManager::Instance().ShowBlockNetwork(false, false);
        }
        return error.empty();
    };
    if (m_docUser.empty() || m_cDB == nullptr) {
        return Task<bool>::FromResult(
            finish(m_docUser.empty() ? "no account is signed in" : "no document store is connected"));
    }
    TaskSource<bool> done;
    m_cDB->SetMerge(strPath, std::move(map)).Then([finish, done](const std::string& error) {
        done.SetResult(finish(error));
    });
    return done.GetTask();
}

Task<bool> DBManager::SetUser(DocMap map, bool bBlock) {
    return Write(m_docUser, std::move(map), bBlock, RESTART_TYPE::DBSetUser);
}

Task<bool> DBManager::SetDeviceID() {
    const std::string uid = UserManager::Instance().GetUserData().m_strUID;
    return Write(m_docDevice, DocMap{{"UID", uid}, {"DeviceID", Device::UniqueIdentifier()}}, true,
                 RESTART_TYPE::DBSetDeviceID);
}

Task<bool> DBManager::SetUserData(bool bBlock) {
    DocMap map;
    AddUserData(map);
    return SetUser(std::move(map), bBlock);
}

Task<bool> DBManager::SetUserChar(const std::vector<int32_t>& listCharID, bool bBlock) {
    DocMap map;
    AddUserData(map);
    AddUserChar(map, listCharID);
    return SetUser(std::move(map), bBlock);
}

Task<bool> DBManager::SetUserCard(const std::vector<int32_t>& listCardID, bool bBlock) {
    DocMap map;
    AddUserData(map);
    AddUserCard(map, listCardID);
    return SetUser(std::move(map), bBlock);
}

void DBManager::SetUserDataModifyNotBlock(bool bShop) {
    DocMap map;
    AddUserData(map);
    AddUserCardDeck(map);
    if (bShop) {
        AddUserShop(map);
    }
    SetUser(std::move(map), false);
}

Task<bool> DBManager::SetUserShop() {
    DocMap map;
    AddUserData(map);
    AddUserShop(map);
    return SetUser(std::move(map), true);
}

Task<bool> DBManager::SetBattleData(bool bBlock, int64_t nServerTime, int32_t nEnemyRating,
                                    const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode) {
    m_cBattleData = BattleData{nServerTime, nEnemyRating, strRoomName, eBattleType, bAIMode};
    if (m_docUser.empty()) {
        return Task<bool>::FromResult(true);
    }
    DocMap map;
    AddBattleData(map, nServerTime, nEnemyRating, strRoomName, eBattleType, bAIMode);
    AddUserData(map);
    return SetUser(std::move(map), bBlock);
}
