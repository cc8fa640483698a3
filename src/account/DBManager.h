#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "account/CloudDocument.h"
#include "account/CloudDocumentStore.h"
#include "account/DocumentClientStore.h"
#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "platform/engine/Task.h"
#include "tables/TableRewardInfo.h"

// The user's documents in the cloud store: the reads and the maps that are written, every
// operation with its network-block overlay and the restart of the game when the store fails, the
// version gate, the watch that keeps an account signed in on one device only, and the user's
// ongoing-battle record.
class DBManager : public SingletonT<DBManager> {
public:
    // The battle a user is in, so that the next sign-in can rejoin it or count it as lost; a start
    // time of 0 means none.
    struct BattleData {
        int64_t m_nBattleServerTime = 0;
        int32_t m_nEnemyRating = 0;
        std::string m_strRoomName;
        BATTLE_TYPE m_eBattleType = BATTLE_TYPE::FRIEND;
        bool m_bAIMode = false;
    };

    void Init();
    // Stops the device watch.
    void ApplicationQuit();
    // The client every operation goes through: the services host's documents unless replaced;
    // nullptr when there is none (then every operation fails and restarts the game). A running
    // device watch is stopped first.
    void SetStore(CloudDocumentStore* store);
    // Binds the documents of the signed-in account (UserData's m_strUID) and watches its device
    // document, in place of any earlier watch.
    void Reset();
    // "User/{id}" and "User/{id}DeviceID"; empty before the first sign-in.
    const std::string& GetUserPath() const { return m_docUser; }
    const std::string& GetDevicePath() const { return m_docDevice; }

    // The user document (it may not exist yet); a failed read restarts the game.
    Task<CloudSnapshot> GetUserShapshot();
    // Whether this version may play: false when the update popup or a restart is under way.
    Task<bool> CheckVersion();
    // Each change of the device document: another device that signed in to the account since the
    // watch began sends this one back to the title.
    void OnDeviceSnapshot(const CloudSnapshot& snapshot);

    // Each adds one top-level field, built from the user's state, to a map to be written.
    void AddUserData(DocMap& map) const;
    void AddUserChar(DocMap& map, const std::vector<int32_t>& listCharID) const;
    void AddUserCard(DocMap& map, const std::vector<int32_t>& listCardID) const;
    void AddUserCardDeck(DocMap& map) const;
    void AddUserShop(DocMap& map) const;
    void AddBattleData(DocMap& map, int64_t nServerTime, int32_t nEnemyRating, const std::string& strRoomName,
                       BATTLE_TYPE eBattleType, bool bAIMode) const;

    // Writes the map into the user document with merge; with `bBlock` the network-block overlay is
    // held meanwhile. A failure is logged and restarts the game; the result says whether it was
    // written, and callers go on either way.
    Task<bool> SetUser(DocMap map, bool bBlock);
    // This device becomes the one that signed in last.
    Task<bool> SetDeviceID();
    Task<bool> SetUserData(bool bBlock);
    // The listed entries together with "UserData": a level-up pays in gold, and one write keeps a
    // game killed after it from holding the new level unpaid.
    Task<bool> SetUserChar(const std::vector<int32_t>& listCharID, bool bBlock);
    Task<bool> SetUserCard(const std::vector<int32_t>& listCardID, bool bBlock);
    // The periodic save: user data and decks, and the daily offers with `bShop`; not waited for.
    void SetUserDataModifyNotBlock(bool bShop);
    Task<bool> SetUserShop();
    // Grants the rewards and writes what they changed (with the daily offers when `bShop`); an
    // empty list does nothing at all.
    Task<bool> SetReward(const std::vector<TableRewardInfo>& listReward, bool bShop);
    // Renames the user, taking `nCost` crystals; true once written.
    Task<bool> SetNickName(const std::string& strName, int64_t nCost);
    // Records the ongoing battle with the user's data. A battle played with no account signed in
    // (the simulator) keeps the record here only.
    Task<bool> SetBattleData(bool bBlock, int64_t nServerTime, int32_t nEnemyRating,
                             const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode);
    const BattleData& GetBattleData() const { return m_cBattleData; }

private:
    friend class SingletonT<DBManager>;
    DBManager() = default;

    Task<bool> Write(const std::string& strPath, DocMap map, bool bBlock, RESTART_TYPE eFailure);
    Task<CloudSnapshot> Read(const std::string& strPath, RESTART_TYPE eFailure);
    bool CheckVersionGate(const CloudSnapshot& gate);
    void StopDeviceWatch();

    DocumentClientStore m_cClientStore;
    CloudDocumentStore* m_cDB = nullptr;
    std::string m_docUser;
    std::string m_docDevice;
    CloudDocumentStore::WatchId m_cDeviceWatch = 0;
    bool m_bDeviceWatchStarted = false;
    BattleData m_cBattleData;
};
