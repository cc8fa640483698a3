#pragma once

#include <cstdint>
#include <string>

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "platform/engine/Task.h"

// The cloud store of the user's documents. Start-up and quit entry points, and the user's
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

    // Records the ongoing battle with the user's data. The cloud write comes with the cloud
    // store; until then the record is kept here and the task is done at once.
    Task<bool> SetBattleData(bool bBlock, int64_t nServerTime, int32_t nEnemyRating,
                             const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode);
    const BattleData& GetBattleData() const { return m_cBattleData; }

private:
    friend class SingletonT<DBManager>;
    DBManager() = default;

    BattleData m_cBattleData;
};
