#include "battle/BattleManager.h"

#include "frame/GameManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleResult.h"
#include "net/PhotonManager.h"
#include "platform/engine/Log.h"

void BattleManager::Init() {
    m_cPlayer.Init(PLAYER_TYPE::PLAYER);
    m_cEnemy.Init(PLAYER_TYPE::ENEMY);
    m_eBattleState = BATTLE_STATE::NONE;
}

void BattleManager::Reset() {
    m_listBattleResult.clear();
    m_nLoadCompleteCount = 0;
    m_bReJoin = false;
    m_bEnemyLeave = false;
    m_fEnemyLeaveTimer = 0.0f;
    SetBattleState(BATTLE_STATE::NONE);
}

// The battle tick comes with the battle rules.
void BattleManager::OnUpdate() {}

void BattleManager::BattleLoad(const std::vector<ProtoBattleUser>& listBattleUser) {
    SetBattleState(BATTLE_STATE::BATTLE_LOAD);
    m_fBattleTime = 0.0f;
    m_nLoadCompleteCount = 0;
    m_fDamageUp = 0.0f;
    m_nEmoticonEnemy = 0;
    const int32_t myUID = PhotonManager::Instance().GetMyUID();
    for (const ProtoBattleUser& user : listBattleUser) {
        (user.nuid() == myUID ? m_cPlayer : m_cEnemy).Reset(user);
    }
    m_listBattleResult.clear();
    m_cBattleSkill.Reset();
    if (m_bReJoin) {
        BattleStart();
    } else {
        PhotonManager::Instance().Send(PhotonData_ProtoBattleLoadComplete());
    }
}

void BattleManager::ReceiveBattleLoadComplete() {
    ++m_nLoadCompleteCount;
    if (m_nLoadCompleteCount == 2 || (m_bAIMode && m_nLoadCompleteCount == 1)) {
        BattleStart();
    }
}

void BattleManager::BattleStart() {
    // The start runs once per battle.
    if (m_eBattleState != BATTLE_STATE::BATTLE_LOAD) {
        return;
    }
    SetBattleState(BATTLE_STATE::BATTLE_DOING);
}

void BattleManager::SendBattleEnd(BATTLE_RESULT eResult) {
    if (m_eBattleState == BATTLE_STATE::BATTLE_END) {
        return;
    }
    UIManager::Instance().ShowBlockNetwork(true, false);
    SetBattleState(BATTLE_STATE::BATTLE_END);
    switch (eResult) {
        case BATTLE_RESULT::DRAW:
            PhotonManager::Instance().Send(PhotonData_ProtoBattleResult(-1, -1));
            break;
        case BATTLE_RESULT::LOSE:
            PhotonManager::Instance().Send(
                PhotonData_ProtoBattleResult(m_cEnemy.GetUID(), m_cPlayer.GetUID()));
            break;
        case BATTLE_RESULT::WIN:
            PhotonManager::Instance().Send(
                PhotonData_ProtoBattleResult(m_cPlayer.GetUID(), m_cEnemy.GetUID()));
            break;
        default:
            GameManager::Instance().ReStart(RESTART_TYPE::BattleResultType, true);
            break;
    }
}

void BattleManager::ReceiveBattleEnd(const ProtoBattleResult& msg) {
    m_listBattleResult.push_back(BattleResultInfo{msg.nwinuid(), msg.nloseuid()});
    if (m_listBattleResult.size() != 2) {
        return;
    }
    if (m_listBattleResult[0] == m_listBattleResult[1]) {
        BattleResult();
    } else {
        GameManager::Instance().ReStart(RESTART_TYPE::BattleResultUnMatch, true);
    }
}

void BattleManager::BattleResult() {
    const BattleResultInfo first = m_listBattleResult.front();
    const int32_t myUID = PhotonManager::Instance().GetMyUID();
    BATTLE_RESULT eResult = BATTLE_RESULT::NONE;
    if (first.m_nWinUID == -1 && first.m_nLoseUID == -1) {
        eResult = BATTLE_RESULT::DRAW;
    } else if (first.m_nWinUID == myUID) {
        eResult = BATTLE_RESULT::WIN;
    } else if (first.m_nLoseUID == myUID) {
        eResult = BATTLE_RESULT::LOSE;
    } else {
        GameManager::Instance().ReStart(RESTART_TYPE::BattleResultType, true);
        return;
    }
    Log::Info(UtilityClass::StrFormat("Battle result: {0}", eResult));
    Reset();
    PhotonManager::Instance().BattleEnd();
    UIManager::Instance().ShowBlockNetwork(false, true);
}

void BattleManager::SetSPUp(int32_t nSPUp) {
    if (m_cPlayer.GetSPUp() >= nSPUp) {
        return;
    }
    m_cPlayer.SetSPUp(nSPUp);
    m_cEnemy.SetSPUp(nSPUp);
}

void BattleManager::SetDamageUp(float fDamageUp) {
    if (fDamageUp <= m_fDamageUp) {
        return;
    }
    m_fDamageUp = fDamageUp;
}

void BattleManager::SetBattleTime(int32_t nSenderUID, float fTime) {
    if (nSenderUID == m_cEnemy.GetUID()) {
        m_fEnemyLeaveTimer = 0.0f;
        m_bEnemyLeave = false;
    }
    if (fTime > m_fBattleTime) {
        m_fBattleTime = fTime;
    }
}

// The catch-up after a replay comes with the battle rules; the replay itself is over.
void BattleManager::EndReJoin() {
    m_bReJoin = false;
}

Player* BattleManager::GetPlayerUID(int32_t nUID) {
    if (m_cPlayer.GetUID() == nUID) {
        return &m_cPlayer;
    }
    if (m_cEnemy.GetUID() == nUID) {
        return &m_cEnemy;
    }
    return nullptr;
}

void BattleManager::SetBattleState(BATTLE_STATE eState) {
    if (m_eBattleState == BATTLE_STATE::BATTLE_END && eState != BATTLE_STATE::NONE) {
        return;
    }
    m_eBattleState = eState;
}
