/*
 * Drives a battle core in AI mode from a frame update. Each update applies the queued messages,
 * announces the computer once one fighter is known, counts down the ready wait and then steps the
 * core. The core calls back when both fighters are announced, which loads them, and when loading
 * is done, which sets the countdown.
 */
#include "battle/BattleComputer.h"

#include "frame/GameDefine.h"

BattleComputer::BattleComputer(const TableManager& tables, int32_t nUID, uint64_t nSeed)
    : m_cCore(tables, *this) {
    m_cCore.Seed(nSeed);
    m_cCore.SetMyUID(nUID);
    m_cCore.SetBattleType(BATTLE_TYPE::RATING);
    m_cCore.SetAIMode(true);
    m_cCore.SetPresented(true);
}

void BattleComputer::Update(float fDelta) {
    m_cCore.Dispatch();
    const std::vector<ProtoBattleUser>& announced = m_cCore.GetBattleUser();
    if (!m_bAnnounced && announced.size() == 1) {
        m_bAnnounced = true;
        m_cCore.GetBattleAI().SendBattleUserAI(announced.front(), false);
    }
    if (m_fReadyLeft >= 0.0f) {
        // Passing below zero both starts the fight and stops the countdown.
        m_fReadyLeft -= fDelta;
        if (m_fReadyLeft < 0.0f) {
            m_cCore.Start();
        }
    }
    m_cCore.Update(fDelta);
}

std::vector<BattleMessageBody> BattleComputer::TakeSent() {
    std::vector<BattleMessageBody> sent;
    sent.swap(m_listSent);
    return sent;
}

void BattleComputer::OnFightersAnnounced(const std::vector<ProtoBattleUser>& listUser) {
    m_cCore.Load(listUser);
}

void BattleComputer::OnAllLoaded() {
    m_fReadyLeft = GameDefine::m_fBattleReadyOnTime + GameDefine::m_fBattleReadyIdleTime +
                   GameDefine::m_fBattleReadyOffTime;
}
