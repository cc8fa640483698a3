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

// The user's documents in the cloud store: the maps that are written, every write with its
// network-block overlay and the restart of the game when the store fails, and the user's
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
    void ApplicationQuit();
    // The client every write goes through: the services host's documents unless replaced;
    // nullptr when there is none (then every write of a signed-in user fails and restarts the game).
    void SetStore(CloudDocumentStore* store) { m_cDB = store; }
    // Binds the documents of the signed-in account (UserData's m_strUID).
    void Reset();
    // "User/{id}" and "User/{id}DeviceID"; empty before the first sign-in.
    const std::string& GetUserPath() const { return m_docUser; }
    const std::string& GetDevicePath() const { return m_docDevice; }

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
    // Records the ongoing battle with the user's data. A battle played with no account signed in
    // (the simulator) keeps the record here only.
    Task<bool> SetBattleData(bool bBlock, int64_t nServerTime, int32_t nEnemyRating,
                             const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode);
    const BattleData& GetBattleData() const { return m_cBattleData; }

private:
    friend class SingletonT<DBManager>;
    DBManager() = default;

    Task<bool> Write(const std::string& strPath, DocMap map, bool bBlock, RESTART_TYPE eFailure);

    DocumentClientStore m_cClientStore;
    CloudDocumentStore* m_cDB = nullptr;
    std::string m_docUser;
    std::string m_docDevice;
    BattleData m_cBattleData;
};
