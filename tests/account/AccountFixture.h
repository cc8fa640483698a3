#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "account/CloudDocumentStore.h"
#include "account/DBManager.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "economy/DayClock.h"
#include "economy/EconomyRules.h"
#include "economy/PlayerRecord.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "net/PhotonManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/RandomSource.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

// A store that keeps its documents in memory and merges as the real one does, with every write
// recorded; watchers get the document at once, then after every write to it. A failure text, when
// set, fails the next writes and operations; a read failure text the next reads. Operations on
// m_strUserPath run the economy's rules on the stored document as the host does, by the clock of
// m_fnUnixSeconds in UTC, with the room membership and enemy rating set here; a rating battle is
// settled by SettleBattle, as the host's room would.
class MemoryDocumentStore : public CloudDocumentStore {
public:
    Task<CloudOperation> Operate(sparkduel::services::PlayerOperation operation) override {
        m_listOperation.push_back(operation);
        CloudOperation answer;
        if (!m_strFailure.empty()) {
            answer.error = m_strFailure;
            answer.code = sparkduel::services::INTERNAL_ERROR;
            return Task<CloudOperation>::FromResult(answer);
        }
        const TableManager& tables = TableManager::Instance();
        const DayClock clock(m_fnUnixSeconds(), 0);
        auto stored = m_dicDocument.find(m_strUserPath);
        if (operation.has_create_player()) {
            if (stored != m_dicDocument.end()) {
                answer.error = "the document exists";
                answer.code = sparkduel::services::OPERATION_REFUSED;
                return Task<CloudOperation>::FromResult(answer);
            }
            const std::string uid = m_strUserPath.substr(m_strUserPath.find('/') + 1);
            DocMap created = PlayerRecord::NewPlayer(tables, m_cRandom, uid, clock.Today()).Write();
            answer.changed = created;
            WriteElsewhere(m_strUserPath, std::move(created));
            return Task<CloudOperation>::FromResult(answer);
        }
        if (stored == m_dicDocument.end()) {
            answer.error = "there is no document";
            answer.code = sparkduel::services::OPERATION_REFUSED;
            return Task<CloudOperation>::FromResult(answer);
        }
        PlayerRecord record = PlayerRecord::Read(stored->second, tables, nullptr);
        const PlayerRecord before = record;
        EconomyRules rules(tables, m_cRandom);
        const EconomyRules::Result result =
            rules.Apply(record, operation, clock, m_bMemberOfRoom, m_nEnemyRating);
        if (!result.ok()) {
            answer.error = result.m_strRefusal;
            answer.code = result.m_nCode;
            return Task<CloudOperation>::FromResult(answer);
        }
        answer.changed = record.Changes(before);
        answer.rewards = result.m_listReward;
        answer.result = result.m_eResult;
        answer.ratingChange = result.m_nRatingChange;
        answer.gold = result.m_nGold;
        WriteElsewhere(m_strUserPath, answer.changed);
        return Task<CloudOperation>::FromResult(answer);
    }
    // The room's result of the recorded battle, as the host settles it.
    bool SettleBattle(BATTLE_RESULT eResult) {
        PlayerRecord record =
            PlayerRecord::Read(m_dicDocument[m_strUserPath], TableManager::Instance(), nullptr);
        const PlayerRecord before = record;
        EconomyRules rules(TableManager::Instance(), m_cRandom);
        const std::string room = record.m_cBattle.m_strRoomName;
        if (!rules.SettleBattle(record, room, eResult, DayClock(m_fnUnixSeconds(), 0)).ok()) {
            return false;
        }
        WriteElsewhere(m_strUserPath, record.Changes(before));
        return true;
    }

    Task<CloudSnapshot> Get(const std::string& strPath) override {
        ++m_nReads;
        if (!m_strReadFailure.empty()) {
            CloudSnapshot failed;
            failed.error = m_strReadFailure;
            return Task<CloudSnapshot>::FromResult(failed);
        }
        return Task<CloudSnapshot>::FromResult(Snapshot(strPath));
    }
    Task<std::string> SetMerge(const std::string& strPath, DocMap fields) override {
        m_listWrite.emplace_back(strPath, fields);
        if (m_strFailure.empty()) {
            m_dicDocument[strPath].Merge(std::move(fields));
            Changed(strPath);
        }
        return Task<std::string>::FromResult(m_strFailure);
    }
    WatchId Watch(const std::string& strPath, std::function<void(const CloudSnapshot&)> changed) override {
        const WatchId id = m_nNextWatch++;
        m_dicWatch[id] = {strPath, changed};
        changed(Snapshot(strPath));
        return id;
    }
    void Unwatch(WatchId id) override { m_dicWatch.erase(id); }

    // A write of another device or process.
    void WriteElsewhere(const std::string& strPath, DocMap fields) {
        m_dicDocument[strPath].Merge(std::move(fields));
        Changed(strPath);
    }
    CloudSnapshot Snapshot(const std::string& strPath) const {
        CloudSnapshot snapshot;
        auto found = m_dicDocument.find(strPath);
        snapshot.exists = found != m_dicDocument.end();
        if (snapshot.exists) {
            snapshot.data = found->second;
        }
        return snapshot;
    }

    std::map<std::string, DocMap> m_dicDocument;
    std::vector<std::pair<std::string, DocMap>> m_listWrite;
    std::vector<sparkduel::services::PlayerOperation> m_listOperation;
    std::string m_strUserPath = "User/uid-1";
    std::function<int64_t()> m_fnUnixSeconds = [] { return int64_t{1780000000}; };
    bool m_bMemberOfRoom = true;
    // The other member's rating as the host would read it; none against the computer.
    std::optional<int32_t> m_nEnemyRating = 1000;
    RandomSource m_cRandom{7};
    std::string m_strFailure;
    std::string m_strReadFailure;
    int m_nReads = 0;
    std::map<WatchId, std::pair<std::string, std::function<void(const CloudSnapshot&)>>> m_dicWatch;

private:
    void Changed(const std::string& strPath) {
        const auto watchers = m_dicWatch;  // a watcher may stop watching
        for (const auto& [id, watch] : watchers) {
            if (watch.first == strPath) {
                watch.second(Snapshot(strPath));
            }
        }
    }
    WatchId m_nNextWatch = 1;
};

// The game as start-up builds it (shipped tables, pools, screens) with the store above and a game
// clock that stands where a test puts it. Frames are stepped by hand.
class AccountTest : public EngineFixture {
protected:
    static constexpr const char* kUID = "uid-1";

    void SetUp() override {
        EngineFixture::SetUp();
        Random::InitState(7);
        m_now = std::chrono::system_clock::from_time_t(1780000000);  // a noon in May 2026
        UtilityClass::SetClockSource([this] { return m_now; });
        UtilityClass::SetZoneSource([] { return std::optional<int32_t>(0); });
        m_cStore.m_fnUnixSeconds = [this] { return std::chrono::system_clock::to_time_t(m_now); };
        TableManager::Instance().Init(LANGUAGE_TYPE::KOR);
        ObjectManager::Instance().Init();
        UIManager::Instance().Init();
        PhotonManager::Instance().Reset();
        BattleManager::Instance().Reset();
        UserManager::Instance().Reset();
        DBManager::Instance().SetStore(&m_cStore);
    }
    void TearDown() override {
        DBManager::Instance().SetStore(nullptr);
        UserManager::Instance().Reset();
        UserManager::Instance().GetUserData().Reset();
        BattleManager::Instance().Reset();
        UtilityClass::SetClockSource(nullptr);
        UtilityClass::SetZoneSource(nullptr);
        EngineFixture::TearDown();
    }

    // Signs in on the user document given (null: none yet), as the title screen does with the
    // network-block overlay up; the test fails when sign-in does not finish.
    void SignIn(const DocValue& document) {
        const std::string path = "User/" + std::string(kUID);
        if (const DocMap* stored = document.If<DocMap>()) {
            m_cStore.m_dicDocument[path] = *stored;
        } else {
            m_cStore.m_dicDocument.erase(path);
        }
        UIManager::Instance().ShowBlockNetwork(true, false);
        user().Login(kUID, LOGIN_TYPE::GUEST);
        for (int i = 0; i < 10 && !user().GetLogin(); ++i) {
            Frames(1);
        }
        ASSERT_TRUE(user().GetLogin());
    }
    // One frame of that length with the user's per-frame update.
    void Tick(float seconds) {
        Frames(1, seconds);
        user().OnUpdate();
    }
    void Advance(std::chrono::seconds by) { m_now += by; }
    // Fields the host holds, and the game with it, as after an answer of the host.
    void SetStored(const DocMap& fields) {
        m_cStore.WriteElsewhere(m_cStore.m_strUserPath, fields);
        user().LoadChanges(fields);
    }
    // The task's result, frames stepped until it is done; the test fails when it never is.
    template <class T>
    T Await(const Task<T>& task) {
        for (int i = 0; i < 10 && !task.IsDone(); ++i) {
            Frames(1);
        }
        EXPECT_TRUE(task.IsDone());
        return task.IsDone() ? task.Result() : T{};
    }
    const DocMap& UserDocument() { return m_cStore.m_dicDocument["User/" + std::string(kUID)]; }

    // The confirm popup shown last, or nullptr.
    static UIPopupConfirm* TopConfirm() {
        GameObject* layer = UIManager::Instance().GetPopupParent();
        UIPopupConfirm* top = nullptr;
        for (int i = 0; layer != nullptr && i < layer->childCount(); ++i) {
            GameObject* child = layer->GetChild(i);
            if (auto* popup = child->GetComponent<UIPopupConfirm>();
                popup != nullptr && child->activeSelf()) {
                top = popup;
            }
        }
        return top;
    }
    static std::string MessageOf(const UIPopupConfirm* popup) {
        return popup == nullptr ? std::string()
                                : popup->gameObject()->Find("Message")->GetComponent<Text>()->text;
    }
    static std::string TextOf(int id) { return TableManager::Instance().GetText(id); }

    static UserManager& user() { return UserManager::Instance(); }
    static UserData& data() { return UserManager::Instance().GetUserData(); }

    MemoryDocumentStore m_cStore;
    std::chrono::system_clock::time_point m_now;
};
