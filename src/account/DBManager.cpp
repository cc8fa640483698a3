/*
 * Keeps the signed-in player's documents in step with the cloud store and turns each thing the
 * player does into an operation the host decides. Reset builds the document paths from the user id
 * and starts the watch on the device document, so it has to run before reads, writes or operations
 * on an account. Plain reads and writes pass through Read and Write, which ask for a restart on
 * failure, while operations pass through Operate, which hands the host's answer to Apply to update
 * the user data, the battle record and the lobby pages. Once another device takes the account, a
 * shared flag stops further writes and operations until the next Reset.
 */
#include "account/DBManager.h"

#include <optional>
#include <utility>

#include "account/AppVersion.h"
#include "account/UserManager.h"
#include "economy/EconomyRules.h"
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

namespace sv = sparkduel::services;

namespace {

// The document whose text field "Google" holds the lowest version allowed to go on.
const std::string kVersionGate = "1.Login/Data";
// Text table ids of the two popups, the version update and the sign-in on another device.
constexpr int kTextVersionUpdate = 104;
constexpr int kTextOtherDevice = 89;

// A stored battle record; a field it lacks reads as none.
DBManager::BattleData ReadBattleData(const DocMap& battle) {
    DBManager::BattleData data;
    // Gives 0 both for a field that is absent and for one of another type, so a StartTime stored
    // as text reads as 0 instead of failing the whole record.
    const auto integer = [&battle](const char* key) {
        const DocValue* value = battle.Find(key);
        const int64_t* number = value != nullptr ? value->If<int64_t>() : nullptr;
        return number != nullptr ? *number : 0;
    };
    data.m_nBattleServerTime = integer("StartTime");
    data.m_nEnemyRating = static_cast<int32_t>(integer("EnemyRating"));
    data.m_eBattleType = static_cast<BATTLE_TYPE>(integer("BattleType"));
    const DocValue* ai = battle.Find("AIMode");
    data.m_bAIMode = ai != nullptr && ai->If<bool>() != nullptr && *ai->If<bool>();
    const DocValue* room = battle.Find("RoomName");
    if (const std::string* name = room != nullptr ? room->If<std::string>() : nullptr) {
        data.m_strRoomName = *name;
    }
    return data;
}

}  // namespace

void DBManager::Init() {
    SetStore(&m_cClientStore);
}

void DBManager::ApplicationQuit() {
    StopDeviceWatch();
}

void DBManager::SetStore(CloudDocumentStore* store) {
    // The watch id belongs to the store that gave it out, so it is returned before the pointer
    // changes; afterwards Unwatch would reach the wrong store.
    StopDeviceWatch();
    m_cDB = store;
}

void DBManager::StopDeviceWatch() {
    // An id of 0 stands for no watch. It is set back to 0 below, so stopping twice, as SetStore
    // followed by Reset does, asks the store only once.
    if (m_cDeviceWatch != 0 && m_cDB != nullptr) {
        m_cDB->Unwatch(m_cDeviceWatch);
    }
    m_cDeviceWatch = 0;
}

void DBManager::Reset() {
    const std::string uid = UserManager::Instance().GetUserData().m_strUID;
    // Both paths are siblings under "User": the uid "abc" gives "User/abc" for the player and
    // "User/abcDeviceID" for the device.
    m_docUser = "User/" + uid;
    m_docDevice = "User/" + uid + "DeviceID";
    StopDeviceWatch();
    // Cleared before Watch is called, so the first delivery of the new watch is taken as the
    // starting state however soon it arrives. A flag left over from the previous account would
    // make that delivery count as another device's sign-in.
    m_bDeviceWatchStarted = false;
    m_bSuperseded = false;
    m_cBattleData = BattleData{};
    if (m_cDB == nullptr) {
        Log::Error("DBManager: no document store is connected; " + m_docDevice + " is not watched");
        return;
    }
    m_cDeviceWatch =
        m_cDB->Watch(m_docDevice, [this](const CloudSnapshot& snapshot) { OnDeviceSnapshot(snapshot); });
}

void DBManager::OnDeviceSnapshot(const CloudSnapshot& snapshot) {
    if (!snapshot.ok()) {
        Log::Error(
            UtilityClass::StrFormat("DBManager: watching {0} failed: {1}", m_docDevice, snapshot.error));
        return;
    }
    // The first delivery is the state before this sign-in wrote its own identifier.
    if (m_bDeviceWatchStarted && snapshot.exists) {
        for (const auto& [name, value] : snapshot.data) {
            const std::string* device = value.If<std::string>();
            // A DeviceID that is not text counts as another device too. This device's own write
            // from SetDeviceID also arrives here and passes, because the identifiers match.
            if (name == "DeviceID" && (device == nullptr || *device != Device::UniqueIdentifier())) {
                Supersede();
            }
        }
    }
    // Set even when the document did not exist, so for a new account the next delivery is already
    // compared. A failed delivery returns earlier and does not count as the first.
    m_bDeviceWatchStarted = true;
}

Task<CloudSnapshot> DBManager::Read(const std::string& strPath, RESTART_TYPE eFailure) {
    UIManager::Instance().ShowBlockNetwork(true, false);
    // Shared by the early exit and the store's callback, so the network block shown above is
    // lifted exactly once on either path. It captures by value because the callback may run after
    // Read has returned.
    const auto finish = [eFailure, strPath](CloudSnapshot snapshot) {
        if (!snapshot.ok()) {
            Log::Error(
                UtilityClass::StrFormat("DBManager: reading {0} failed: {1}", strPath, snapshot.error));
            GameManager::Instance().ReStart(eFailure, true);
        }
        UIManager::Instance().ShowBlockNetwork(false, false);
        return snapshot;
    };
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
        // After a failed read the gate is not looked at: Read has already asked for the restart,
        // and the task just yields false.
        done.SetResult(gate.ok() && CheckVersionGate(gate));
    });
    return done.GetTask();
}

// True only when the installed version reaches the lowest allowed. A missing document or an
// unreadable version asks for a restart, while a version too low, or a gate that names none, shows
// the update popup.
bool DBManager::CheckVersionGate(const CloudSnapshot& gate) {
    if (!gate.exists) {
        Log::Error("DBManager: there is no version gate " + kVersionGate);
        GameManager::Instance().ReStart(RESTART_TYPE::DBCheckVersion, true);
        return false;
    }
    const DocValue* lowest = gate.data.Find("Google");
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
        // Compared number by number: with "1.2.10" in the gate, an installed 1.2.9 is refused
        // since 9 is below 10, though as text "1.2.9" would sort higher.
        if (*installed >= *allowed) {
            return true;
        }
        Log::Warning(UtilityClass::StrFormat("DBManager: version {0} is below the lowest allowed {1}",
                                             Application::version(), *lowestText));
    } else {
        Log::Warning("DBManager: the version gate " + kVersionGate + " names no version for this platform");
    }
    UIManager::Instance().ShowPopupVersionUpdate(TableManager::Instance().GetText(kTextVersionUpdate),
                                                 [] { WebPage::Open(GameDefine::m_strStore); });
    return false;
}

void DBManager::AddUserChoice(DocMap& map) const {
    const UserData& data = UserManager::Instance().GetUserData();
    map.Set("UserData", DocMap{{"CharID", data.m_nCharID.Get()}, {"CardDeckId", data.m_nCardDeckId.Get()}});
    DocMap decks;
    // Each deck id from 0 up to the deck count is named. One without a list goes out as an empty
    // array, which the merge puts in place of whatever the store held under that id.
    for (int32_t deck = 0; deck < GameDefine::m_nCardDeckCount; ++deck) {
        DocArray ids;
        if (const std::vector<int32_t>* list = UserManager::Instance().GetUserCardDeckListByDeckId(deck)) {
            ids.assign(list->begin(), list->end());
        }
        decks.Set(std::to_string(deck), std::move(ids));
    }
    map.Set("CardDeck", std::move(decks));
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
    // Does not go through finish, which would ask for a restart while the popup is still waiting
    // for its OK; the block therefore has to be lifted here.
    if (m_bSuperseded) {
        // Under the popup of the other device's sign-in: what this one holds is stale.
        Log::Warning("DBManager: " + strPath + " is not written: another device signed in to the account");
        if (bBlock) {
            UIManager::Instance().ShowBlockNetwork(false, false);
        }
        return Task<bool>::FromResult(false);
    }
    // The user path is tested even when the device document is written, as Reset sets the two
    // paths together.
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
    // On a device still signed in to the same account, this write is what its watch sees and what
    // leads it to Supersede.
    return Write(m_docDevice, DocMap{{"UID", uid}, {"DeviceID", Device::UniqueIdentifier()}}, true,
                 RESTART_TYPE::DBSetDeviceID);
}

Task<bool> DBManager::SaveUserChoice() {
    UserData& data = UserManager::Instance().GetUserData();
    // With no choice changed there is nothing to save, which counts as success without asking the
    // store.
    if (!data.m_bUserModify) {
        return Task<bool>::FromResult(true);
    }
    // Cleared before the write is sent, so a choice the player changes while it is under way marks
    // the data again and goes out with the next save.
    data.m_bUserModify = false;
    DocMap map;
    AddUserChoice(map);
    return SetUser(std::move(map), false);
}

void DBManager::Supersede() {
    // Both the device watch and a host answer can report the other device; the flag lets only the
    // first of them show the popup. The flag holds until Reset.
    if (m_bSuperseded) {
        return;
    }
    m_bSuperseded = true;
    Log::Warning("DBManager: the account signed in on another device");
    UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextOtherDevice),
                                      [] { GameManager::Instance().ReStart(RESTART_TYPE::NONE, false); });
}

Task<CloudOperation> DBManager::Operate(sv::PlayerOperation operation, bool bBlock) {
    // Taken now because the operation is moved into the store below, while the callback still
    // needs the name for its log line.
    const std::string name = EconomyRules::Name(operation);
    std::string refusal;
    if (m_bSuperseded) {
        refusal = "another device signed in to the account";
    } else if (m_docUser.empty()) {
        refusal = "no account is signed in";
    } else if (m_cDB == nullptr) {
        refusal = "no document store is connected";
    }
    if (!refusal.empty()) {
        Log::Error(UtilityClass::StrFormat("DBManager: {0} was not asked: {1}", name, refusal));
        // A superseded device is not restarted from here, as the popup's OK does that. No block
        // has been shown yet, so none needs lifting.
        if (!m_bSuperseded) {
            GameManager::Instance().ReStart(RESTART_TYPE::DBSetUser, true);
        }
        CloudOperation none;
        none.error = refusal;
        return Task<CloudOperation>::FromResult(std::move(none));
    }
    if (bBlock) {
        UIManager::Instance().ShowBlockNetwork(true, false);
    }
    TaskSource<CloudOperation> done;
    // The answer is applied before the task completes, so whoever waits on it finds the user data
    // already changed. A refusal completes the task too, with its error set, so callers must test
    // ok().
    m_cDB->Operate(std::move(operation)).Then([this, done, name, bBlock](const CloudOperation& answer) {
        if (answer.ok()) {
            Apply(answer.changed);
        } else if (answer.code == sv::DEVICE_SUPERSEDED) {
            Supersede();
        } else if (!m_bSuperseded) {
            Log::Error(UtilityClass::StrFormat("DBManager: the host refused {0} ({1}): {2}", name,
                                               answer.code, answer.error));
            GameManager::Instance().ReStart(RESTART_TYPE::DBSetUser, true);
        }
        if (bBlock) {
            UIManager::Instance().ShowBlockNetwork(false, false);
        }
        done.SetResult(answer);
    });
    return done.GetTask();
}

// Takes either the fields an operation changed or, from EndBattle, the whole user document.
void DBManager::Apply(const DocMap& changed) {
    UserManager::Instance().LoadChanges(changed);
    if (const DocValue* value = changed.Find("Battle")) {
        if (const DocMap* battle = value->If<DocMap>()) {
            // The record is built afresh from this map and not merged with the old one: a Battle
            // map holding only EnemyRating would leave the start time at 0 and the room name at
            // its default.
            m_cBattleData = ReadBattleData(*battle);
        }
    }
    // The pages exist only while the lobby is up, and each may be absent, hence the null checks.
    // Elsewhere the user data changes without a redraw.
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
}

Task<CloudOperation> DBManager::CreateUser() {
    sv::PlayerOperation operation;
    // Calling the mutable accessor is enough to mark the operation as chosen, even though it
    // carries no values; the other operations without arguments rely on this too.
    operation.mutable_create_player();
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::Refresh() {
    sv::PlayerOperation operation;
    operation.mutable_refresh();
    return Operate(std::move(operation), false);
}

Task<CloudOperation> DBManager::BuyProduct(const TableShopInfo& product) {
    sv::PlayerOperation operation;
    switch (product.m_eProductType) {
        case PRODUCT_TYPE::DAILY_FREE:
            operation.mutable_take_daily_item()->set_shop_id(product.m_nID);
            break;
        case PRODUCT_TYPE::DAILY_DEAL:
            operation.mutable_buy_daily_deal()->set_shop_id(product.m_nID);
            break;
        case PRODUCT_TYPE::ROYAL_BOX:
            operation.mutable_buy_royal_box()->set_shop_id(product.m_nID);
            break;
        // Any product type not named above is sent as a gold pack, so a new type needs its own
        // case before it can be bought.
        default:
            operation.mutable_buy_gold_pack()->set_shop_id(product.m_nID);
            break;
    }
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::LevelUpCard(int32_t nCardID) {
    sv::PlayerOperation operation;
    operation.mutable_level_up_card()->set_card_id(nCardID);
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::LevelUpChar(int32_t nCharID) {
    sv::PlayerOperation operation;
    operation.mutable_level_up_char()->set_char_id(nCharID);
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::OpenBattleBox(sv::BoxPayment ePayment) {
    sv::PlayerOperation operation;
    operation.mutable_open_battle_box()->set_payment(ePayment);
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::ResetShopByAd() {
    sv::PlayerOperation operation;
    operation.mutable_reset_shop_by_ad();
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::SetNickName(const std::string& strName) {
    sv::PlayerOperation operation;
    operation.mutable_rename()->set_nickname(strName);
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::ResetRecord() {
    sv::PlayerOperation operation;
    operation.mutable_reset_record();
    return Operate(std::move(operation), true);
}

Task<CloudOperation> DBManager::EndTutorial() {
    sv::PlayerOperation operation;
    operation.mutable_end_tutorial();
    return Operate(std::move(operation), false);
}

Task<CloudOperation> DBManager::BeginBattle(const std::string& strRoomName, BATTLE_TYPE eBattleType,
                                            bool bAIMode) {
    // With no account path set, the battle is recorded only in memory, with an enemy rating of 0.
    // The default CloudOperation returned has an empty error, so it reads as a success. With an
    // account, the record comes from the host's answer through Apply.
    if (m_docUser.empty()) {
        m_cBattleData = BattleData{UtilityClass::GetServerTimeSecond(), 0, strRoomName, eBattleType, bAIMode};
        return Task<CloudOperation>::FromResult(CloudOperation{});
    }
    sv::PlayerOperation operation;
    sv::BeginBattle* begin = operation.mutable_begin_battle();
    begin->set_room_name(strRoomName);
    begin->set_battle_type(ToInt(eBattleType));
    begin->set_ai_mode(bAIMode);
    return Operate(std::move(operation), false);
}

Task<CloudOperation> DBManager::EndBattle() {
    if (m_docUser.empty()) {
        m_cBattleData = BattleData{};
        return Task<CloudOperation>::FromResult(CloudOperation{});
    }
    sv::PlayerOperation operation;
    operation.mutable_end_battle();
    TaskSource<CloudOperation> done;
    Operate(std::move(operation), true).Then([this, done](const CloudOperation& ended) {
        // A refusal, or an answer without a result, is passed on as it is; only a settled battle
        // is worth the second read.
        if (!ended.ok() || ended.result == BATTLE_RESULT::NONE) {
            done.SetResult(ended);
            return;
        }
        // The host settled the battle when its room carried the result, before this was asked:
        // what the settlement wrote is read back.
        GetUserShapshot().Then([this, done, ended](const CloudSnapshot& snapshot) {
            // If this read fails, the task still completes with the battle's outcome, and Read has
            // already asked for the restart. When it succeeds, the document is applied first, so
            // the caller sees the new totals together with the result.
            if (snapshot.ok() && snapshot.exists) {
                Apply(snapshot.data);
            }
            done.SetResult(ended);
        });
    });
    return done.GetTask();
}
