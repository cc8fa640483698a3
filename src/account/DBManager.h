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
#include "services.pb.h"
#include "tables/TableShopInfo.h"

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

    // The fields the player chooses (the chosen character and deck, the decks' cards): the only
    // ones the game writes itself.
    void AddUserChoice(DocMap& map) const;

    // Writes the map into the user document with merge; with `bBlock` the network-block overlay is
    // held meanwhile. A failure is logged and restarts the game; the result says whether it was
    // written, and callers go on either way.
    Task<bool> SetUser(DocMap map, bool bBlock);
    // This device becomes the one that signed in last.
    Task<bool> SetDeviceID();
    // The player's choices not saved yet (UserData's m_bUserModify), written now; true at once when
    // there are none. The periodic save does not wait for it; a battle's announcement does.
    Task<bool> SaveUserChoice();

    // The player's operations. Each asks the host, which checks it against the tables and the
    // stored document and applies it (rolling boxes and offers itself); what it changed is then
    // applied to the user's state, and the answer tells what a box or offer gave. A refusal is
    // logged and restarts the game, whose title reloads what the host holds; a device signed out
    // by another shows why instead. With `bBlock` the network-block overlay is held meanwhile.
    Task<CloudOperation> Operate(sparkduel::services::PlayerOperation operation, bool bBlock);
    // The document of an account signed in for the first time, made by the host.
    Task<CloudOperation> CreateUser();
    // The timers the host's clock has moved: keys, the advertisement cool-down, the daily reset.
    Task<CloudOperation> Refresh();
    // A product of the shop, by its kind: the daily free item, a daily deal, a royal box, a gold pack.
    Task<CloudOperation> BuyProduct(const TableShopInfo& product);
    Task<CloudOperation> LevelUpCard(int32_t nCardID);
    Task<CloudOperation> LevelUpChar(int32_t nCharID);
    // The box of the won rating battle, paid with a key, crystals or an advertisement.
    Task<CloudOperation> OpenBattleBox(sparkduel::services::BoxPayment ePayment);
    Task<CloudOperation> ResetShopByAd();
    Task<CloudOperation> SetNickName(const std::string& strName);
    Task<CloudOperation> ResetRecord();
    Task<CloudOperation> EndTutorial();
    // Records the ongoing battle of the current room. A battle played with no account signed in
    // (the simulator) keeps the record here only.
    Task<CloudOperation> BeginBattle(const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode);
    // The recorded battle is over for this player: the host's settled result (the document is read
    // back for what the settlement wrote), or the loss of a rating battle left for good.
    Task<CloudOperation> EndBattle();
    // Another device signed in to the account: nothing more is saved or asked until the next sign-in.
    bool IsSuperseded() const { return m_bSuperseded; }
    const BattleData& GetBattleData() const { return m_cBattleData; }

private:
    friend class SingletonT<DBManager>;
    DBManager() = default;

    Task<bool> Write(const std::string& strPath, DocMap map, bool bBlock, RESTART_TYPE eFailure);
    // The state after the host's answer: the changed fields, the battle record.
    void Apply(const DocMap& changed);
    void Supersede();
    Task<CloudSnapshot> Read(const std::string& strPath, RESTART_TYPE eFailure);
    bool CheckVersionGate(const CloudSnapshot& gate);
    void StopDeviceWatch();

    DocumentClientStore m_cClientStore;
    CloudDocumentStore* m_cDB = nullptr;
    std::string m_docUser;
    std::string m_docDevice;
    CloudDocumentStore::WatchId m_cDeviceWatch = 0;
    bool m_bDeviceWatchStarted = false;
    bool m_bSuperseded = false;
    BattleData m_cBattleData;
};
