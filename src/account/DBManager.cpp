#include "account/DBManager.h"

void DBManager::Init() {}
void DBManager::ApplicationQuit() {}

Task<bool> DBManager::SetBattleData(bool /*bBlock*/, int64_t nServerTime, int32_t nEnemyRating,
                                    const std::string& strRoomName, BATTLE_TYPE eBattleType, bool bAIMode) {
    m_cBattleData = BattleData{nServerTime, nEnemyRating, strRoomName, eBattleType, bAIMode};
    return Task<bool>::FromResult(true);
}
