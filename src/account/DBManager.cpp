/*
 * Moves the user's state between memory and the cloud document store. Reset binds the document
 * paths of the signed-in account and starts the device watch, so it has to come before any user
 * read or write. Reads go through Read and writes through Write, which share one pattern: overlay,
 * store call, then a finish step that logs a failure and restarts the game. The Set methods first
 * change or collect state in UserManager, then build a map with the Add methods and send it as a
 * single merge write.
 */
#include "account/DBManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "account/AppVersion.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyCard.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/WebPage.h"
#include "tables/TableManager.h"

namespace {

const std::string kVersionGate = "1.Login/Data";
constexpr int kTextVersionUpdate = 104;
constexpr int kTextOtherDevice = 89;

}  // namespace

void DBManager::Init() {
    SetStore(&m_cClientStore);
}

void DBManager::ApplicationQuit() {
    StopDeviceWatch();
}

void DBManager::SetStore(CloudDocumentStore* store) {
    // Must come before the new pointer is stored: the watch id belongs to the old store and has to
    // be given back there. The watch is not started again here; that takes another Reset.
    StopDeviceWatch();
    m_cDB = store;
}

void DBManager::StopDeviceWatch() {
    // An id of 0 stands for no watch, so calling this twice is harmless.
    if (m_cDeviceWatch != 0 && m_cDB != nullptr) {
        m_cDB->Unwatch(m_cDeviceWatch);
    }
    m_cDeviceWatch = 0;
}

void DBManager::Reset() {
    // The account id must already be in UserData. For the id "abc" the paths become "User/abc" and
    // "User/abcDeviceID", two separate documents, so saves of user data do not trigger the device
    // watch.
    const std::string uid = UserManager::Instance().GetUserData().m_strUID;
    m_docUser = "User/" + uid;
    m_docDevice = "User/" + uid + "DeviceID";
    StopDeviceWatch();
    // Cleared for each new watch, so that the first delivery for this account is again taken as
    // the starting state and not as a sign-in elsewhere.
    m_bDeviceWatchStarted = false;
    if (m_cDB == nullptr) {
        Log::Error("DBManager: no document store is connected; " + m_docDevice + " is not watched");
        return;
    }
    // The callback holds a bare `this`, so the watch must end before the manager does;
    // ApplicationQuit sees to that.
    m_cDeviceWatch =
        m_cDB->Watch(m_docDevice, [this](const CloudSnapshot& snapshot) { OnDeviceSnapshot(snapshot); });
}

void DBManager::OnDeviceSnapshot(const CloudSnapshot& snapshot) {
    // A failed delivery returns before the started flag is set, so it does not count as the first
    // one.
    if (!snapshot.ok()) {
        Log::Error(
            UtilityClass::StrFormat("DBManager: watching {0} failed: {1}", m_docDevice, snapshot.error));
        return;
    }
    // The first delivery is the state before this sign-in wrote its own identifier.
    if (m_bDeviceWatchStarted && snapshot.exists) {
        for (const auto& [name, value] : snapshot.data) {
            const std::string* device = value.If<std::string>();
            // This device's own write from SetDeviceID comes back with a matching identifier and
            // passes. A DeviceID that is not a string is treated like a foreign one, while a
            // document without that field changes nothing.
            if (name == "DeviceID" && (device == nullptr || *device != Device::UniqueIdentifier())) {
                Log::Warning("DBManager: the account signed in on another device");
                UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextOtherDevice), [] {
                    GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
                });
            }
        }
    }
    // Set even when the document does not exist yet: its absence is then the starting state, and
    // the next delivery is compared.
    m_bDeviceWatchStarted = true;
}

Task<CloudSnapshot> DBManager::Read(const std::string& strPath, RESTART_TYPE eFailure) {
    UIManager::Instance().ShowBlockNetwork(true, false);
    // Every way out of Read passes through here once, so the overlay raised above is lowered on
    // success and failure alike. The captures are copies because the store may answer after Read
    // has returned.
    const auto finish = [eFailure, strPath](CloudSnapshot snapshot) {
        if (!snapshot.ok()) {
            Log::Error(
                UtilityClass::StrFormat("DBManager: reading {0} failed: {1}", strPath, snapshot.error));
            GameManager::Instance().ReStart(eFailure, true);
        }
        UIManager::Instance().ShowBlockNetwork(false, false);
        return snapshot;
    };
    // Without a path or a store, a snapshot carrying an error is made up, so callers see the same
    // failure, log and restart as for a read that the store refused.
    if (strPath.empty() || m_cDB == nullptr) {
        CloudSnapshot none;
        none.error = strPath.empty() ? "no account is signed in" : "no document store is connected";
        return Task<CloudSnapshot>::FromResult(finish(std::move(none)));
    }
    TaskSource<CloudSnapshot> done;
    m_cDB->Get(strPath).Then(
        [finish, done](const CloudSnapshot& snapshot) { done.SetResult(finish(snapshot)); });
    return done.GetTask();
}

Task<CloudSnapshot> DBManager::GetUserShapshot() {
    return Read(m_docUser, RESTART_TYPE::DBUserShapshot);
}

Task<bool> DBManager::CheckVersion() {
    TaskSource<bool> done;
    Read(kVersionGate, RESTART_TYPE::DBCheckVersion).Then([this, done](const CloudSnapshot& gate) {
        // The ok() test comes first because a failed read has already restarted the game in Read;
        // going on to the gate would find no document and ask for a second restart.
        done.SetResult(gate.ok() && CheckVersionGate(gate));
    });
    return done.GetTask();
}

// Tells two kinds of refusal apart. A gate that is missing or cannot be parsed restarts the game,
// since nothing can be decided from it; a version that is too low, or a gate without a usable
// entry, leads to the update popup.
bool DBManager::CheckVersionGate(const CloudSnapshot& gate) {
    if (!gate.exists) {
        Log::Error("DBManager: there is no version gate " + kVersionGate);
        GameManager::Instance().ReStart(RESTART_TYPE::DBCheckVersion, true);
        return false;
    }
    const DocValue* lowest = gate.data.Find("Google");
    // Stays null both when the field is missing and when it holds something other than a string.
    const std::string* lowestText = lowest != nullptr ? lowest->If<std::string>() : nullptr;
    if (lowestText != nullptr) {
        const std::optional<AppVersion> allowed = AppVersion::Parse(*lowestText);
        const std::optional<AppVersion> installed = AppVersion::Parse(Application::version());
        if (!allowed || !installed) {
            Log::Error(UtilityClass::StrFormat(
                "DBManager: the version gate \"{0}\" or this version \"{1}\" is not three numbers",
                *lowestText, Application::version()));
            GameManager::Instance().ReStart(RESTART_TYPE::DBCheckVersion, true);
            return false;
        }
        // Compared as numbers: an installed 1.10.0 passes a lowest version of 1.9.5 because 10 is
        // above 9, where a comparison as text would refuse it. An equal version passes too.
        if (*installed >= *allowed) {
            return true;
        }
        Log::Warning(UtilityClass::StrFormat("DBManager: version {0} is below the lowest allowed {1}",
                                             Application::version(), *lowestText));
    } else {
        Log::Warning("DBManager: the version gate " + kVersionGate + " names no version for this platform");
    }
    // Reached for a version below the lowest and for a gate with no entry for this platform; the
    // store page opens only from the popup's callback.
    UIManager::Instance().ShowPopupVersionUpdate(TableManager::Instance().GetText(kTextVersionUpdate),
                                                 [] { WebPage::Open(GameDefine::m_strStore); });
    return false;
}

void DBManager::AddUserData(DocMap& map) const {
    const UserData& data = UserManager::Instance().GetUserData();
    // Everything sits under the one key "UserData", apart from the keys of the other Add methods,
    // so these can be called on the same map in any order. As the write merges, a field left out
    // of this list keeps its stored value.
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
    // Entries are keyed by the id as text: id 7 at level 3 with quantity 20 becomes "7" with Level
    // 3 and Quantity 20. Ids that are not listed keep their stored entries, because the write
    // merges into nested maps.
    DocMap entries;
    for (const int32_t id : ids) {
        const Item* item = (UserManager::Instance().*find)(id);
        if (item == nullptr) {
            Log::Error(UtilityClass::StrFormat("DBManager: {0} {1} is not in the collection", field, id));
            // An unknown id is left out, and the remaining ones are still written.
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
        // A deck without a list is still written, as an empty array. Merging goes down through
        // maps only, so each array replaces the stored one whole and cards taken out of a deck
        // disappear there too.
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
        // The key is the position in the dictionary, not the shop id, which is kept inside the
        // entry. Three offers get "0", "1" and "2", so a later set with other ids overwrites the
        // same slots.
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
    // All five fields are written each time, so the merge leaves no value of an earlier battle
    // beside the new ones.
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
    // An empty text means success, as in the store's SetMerge. The overlay is lowered only if this
    // call raised it, so a save made without blocking leaves one held by another operation alone.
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
    // The user path is tested whatever the target path is: Reset sets both paths together, so this
    // also covers the write to the device document.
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
    // Goes to the device document, not the user document. Another device watching the same account
    // receives this change in OnDeviceSnapshot and is sent back to the title.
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
    // The task is dropped, but a failure is still logged and restarts the game, since Write
    // handles it before the result is set.
    SetUser(std::move(map), false);
}

Task<bool> DBManager::SetUserShop() {
    DocMap map;
    AddUserData(map);
    AddUserShop(map);
    return SetUser(std::move(map), true);
}

// Works in two stages: all rewards are added to the state in memory, then the map is built from
// that state. The order matters, because the Add methods read the current values and would
// otherwise write the old amounts.
Task<bool> DBManager::SetReward(const std::vector<TableRewardInfo>& listReward, bool bShop) {
    if (listReward.empty()) {
        return Task<bool>::FromResult(true);
    }
    UserManager& user = UserManager::Instance();
    UserData& data = user.GetUserData();
    std::vector<int32_t> listCharID;
    std::vector<int32_t> listCardID;
    // Keeps each id once. Two rewards of 5 and 10 pieces for card 12 raise its quantity by 15 but
    // list it a single time, so its entry is built once, with the final quantity.
    const auto note = [](std::vector<int32_t>& ids, int32_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    };
    for (const TableRewardInfo& reward : listReward) {
        switch (reward.m_eRewardType) {
            case REWARD_TYPE::CHAR_PUZZLE_ID:
            case REWARD_TYPE::CARD_PUZZLE_ID: {
                const bool isChar = reward.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID;
                UserCollectionItem* item =
                    isChar ? static_cast<UserCollectionItem*>(user.GetUserCharID(reward.m_nValue))
                           : user.GetUserCardID(reward.m_nValue);
                if (item == nullptr) {
                    Log::Error(
                        UtilityClass::StrFormat("DBManager SetReward: {0} {1} is not in the collection",
                                                reward.m_eRewardType, reward.m_nValue));
                    // Leaves the switch only: this reward is skipped and the loop goes on with the
                    // next.
                    break;
                }
                // For pieces m_nValue is the id and m_nMax the amount; gold and crystals use
                // m_nMax alone.
                item->m_nQuantity += reward.m_nMax;
                note(isChar ? listCharID : listCardID, reward.m_nValue);
                break;
            }
            case REWARD_TYPE::GOLD:
                data.m_nGold += reward.m_nMax;
                break;
            case REWARD_TYPE::CRYSTAL:
                data.m_nCrystal += reward.m_nMax;
                break;
            default:
                Log::Error(UtilityClass::StrFormat("UserManager SetRewardInfo Error(Type: {0})",
                                                   reward.m_eRewardType));
                break;
        }
    }
    DocMap map;
    AddUserData(map);
    // With no entry changed, the whole "Char" or "Card" field stays out of the map, and the stored
    // collection is not touched.
    if (!listCharID.empty()) {
        AddUserChar(map, listCharID);
    }
    if (!listCardID.empty()) {
        AddUserCard(map, listCardID);
    }
    if (bShop) {
        AddUserShop(map);
    }
    TaskSource<bool> done;
    SetUser(std::move(map), true).Then([done](bool written) {
        // The player may have left the lobby by the time the write ends, so the scene, the lobby
        // and each page are checked here and not before the write. The refresh does not depend on
        // `written`, as the state in memory has changed either way.
        if (GameManager::Instance().GetGameScene() == GAME_SCENE::LOBBY) {
            if (UILobby* lobby = UIManager::Instance().GetLobby()) {
                if (UILobbyChar* page = lobby->GetLobbyChar()) {
                    page->RefreshCharInfo();
                }
                if (UILobbyCard* page = lobby->GetLobbyCard()) {
                    page->RefreshCardInfo();
                }
            }
        }
        // Comes last, so whoever waits for the result finds the pages already refreshed.
        done.SetResult(written);
    });
    return done.GetTask();
}

Task<bool> DBManager::SetNickName(const std::string& strName, int64_t nCost) {
    UserData& data = UserManager::Instance().GetUserData();
    // Refused before anything changes: no account to write to, or a rename the crystals cannot pay.
    std::string refusal;
    // A negative cost is refused because subtracting it would add crystals. With 100 crystals a
    // cost of 100 is accepted and leaves 0, while 101 is refused.
    if (m_docUser.empty()) {
        refusal = "no account is signed in";
    } else if (nCost < 0 || data.m_nCrystal < nCost) {
        refusal = UtilityClass::StrFormat("it costs {0} crystals and the user has {1}", nCost,
                                          data.m_nCrystal.Get());
    }
    if (!refusal.empty()) {
        Log::Error("DBManager: renaming the user failed: " + refusal);
        // A refusal ends like a failed write, with a restart and false, but name and crystals are
        // unchanged.
        GameManager::Instance().ReStart(RESTART_TYPE::DBSetNickName, true);
        return Task<bool>::FromResult(false);
    }
    UIManager::Instance().ShowBlockNetwork(true, false);
    // Name and crystals both belong to "UserData" and are changed before the map is built, so one
    // write carries both and the store does not get the new name without its payment.
    data.SetNickName(strName);
    if (nCost > 0) {
        data.m_nCrystal -= nCost;
    }
    TaskSource<bool> done;
    // A failed write has restarted the game: the rename is not reported as done.
    SetUserData(true).Then([done](bool written) {
        UIManager::Instance().ShowBlockNetwork(false, false);
        done.SetResult(written);
    });
    return done.GetTask();
}

Task<bool> DBManager::SetBattleData(bool bBlock, int64_t nServerTime, int32_t nEnemyRating,
                                    const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode) {
    // Kept in memory before the account is checked, so GetBattleData answers for battles without
    // an account as well. Those return true although nothing was sent, since no write was due.
    m_cBattleData = BattleData{nServerTime, nEnemyRating, strRoomName, eBattleType, bAIMode};
    if (m_docUser.empty()) {
        return Task<bool>::FromResult(true);
    }
    DocMap map;
    AddBattleData(map, nServerTime, nEnemyRating, strRoomName, eBattleType, bAIMode);
    AddUserData(map);
    return SetUser(std::move(map), bBlock);
}
