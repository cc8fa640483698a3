#include "battle/BattleSkill.h"

#include "battle/BattleManager.h"
#include "battle/Player.h"

void BattleSkill::Reset() {
    m_listUseCardStarted.clear();
}

SkillValueParse& BattleSkill::GetSkillValueParse(int32_t nSkillValue) {
    m_cSkillValueParse.Parse(nSkillValue);
    return m_cSkillValueParse;
}

void BattleSkill::UseCardReceiveEnemyInven(const ProtoUseCard& msg) {
    BattleManager& battle = BattleManager::Instance();
    Player* user = battle.GetPlayerUID(msg.nuid());
    const SkillValueParse& parse = GetSkillValueParse(msg.nskillvalue());
    if (user == nullptr || parse.IsNormalAttack()) {
        return;
    }
    if (user->GetPacketIndexReceive(parse.m_ePacketIndexType) < msg.npacketindex() &&
        (user->GetPlayerType() == PLAYER_TYPE::ENEMY || battle.GetReJoin())) {
        user->OnClickCardItem(BATTLE_CARD_UI_TYPE::INVEN, parse.m_nIndex);
    }
}

void BattleSkill::UseCardReceive(const ProtoUseCard& msg) {
    BattleManager& battle = BattleManager::Instance();
    Player* user = battle.GetPlayerUID(msg.nuid());
    const SkillValueParse& parse = GetSkillValueParse(msg.nskillvalue());
    if (user == nullptr || user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= msg.npacketindex()) {
        return;
    }
    m_listUseCardStarted.push_back(msg);
    if (parse.m_eCardType != CARD_TYPE::STAT) {
        battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
    }
}

void BattleSkill::ApplyCardReceive(const ProtoApplyCard& msg) {
    Player* user = BattleManager::Instance().GetPlayerUID(msg.cusecard().nuid());
    const SkillValueParse& parse = GetSkillValueParse(msg.cusecard().nskillvalue());
    if (user == nullptr ||
        user->GetPacketIndexReceive(parse.m_ePacketIndexType) >= msg.cusecard().npacketindex()) {
        return;
    }
    user->SetPacketIndexReceive(parse.m_ePacketIndexType, msg.cusecard().npacketindex());
}

void BattleSkill::TurnEndReceive(const ProtoTurnEnd& msg) {
    BattleManager& battle = BattleManager::Instance();
    Player* fighter = battle.GetPlayerUID(msg.nuid());
    if (fighter == nullptr ||
        fighter->GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END) >= msg.npacketindex()) {
        return;
    }
    fighter->SetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END, msg.npacketindex());
    fighter->SetSP(fighter->GetSP() + fighter->GetSPUp());
    // Fighters have no HP until the battle rules come, so none has fallen here.
    battle.SetBattleState(BATTLE_STATE::BATTLE_DOING);
}
