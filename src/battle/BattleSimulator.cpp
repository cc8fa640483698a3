#include "battle/BattleSimulator.h"

#include <algorithm>

#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Time.h"
#include "tables/TableManager.h"

namespace {

constexpr int32_t kMyUID = 1;

int32_t RarityOf(RARITY_TYPE eRarity) {
    return std::max(0, ToInt(eRarity));
}

}  // namespace

ProtoBattleUser BattleSimulator::MakeUser(int32_t nUID) {
    const TableManager& tables = TableManager::Instance();
    ProtoBattleUser user;
    user.set_nuid(nUID);

    const auto& chars = tables.GetDicChar();
    const TableCharInfo& info =
        (chars.begin() + Random::Range(0, static_cast<int32_t>(chars.size())))->second;
    const int32_t rarity = RarityOf(info.m_eRarity);
    user.set_ncharid(info.m_nID);
    // Three players in four at the level cap, where the computer opponent always has the same
    // display level: the character win rates are taken between equal levels.
    const int32_t maxLevel = GameDefine::m_nCardMaxLevel - rarity * 2;
    user.set_ncharlevel(Random::Range(0, 4) == 0 ? Random::RangeInclusive(1, maxLevel) : maxLevel);

    // Eight different cards at levels a player of that character level would have.
    std::vector<int32_t> cards;
    for (const auto& [id, card] : tables.GetDicCard()) {
        if (id != GameDefine::m_nNormalAttackCardID) {
            cards.push_back(id);
        }
    }
    for (int i = 0; i < GameDefine::m_nCardSlotSettingCount && !cards.empty(); ++i) {
        const auto pick = static_cast<size_t>(Random::Range(0, static_cast<int32_t>(cards.size())));
        const int32_t id = cards[pick];
        cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(pick));
        const int32_t cardRarity = RarityOf(tables.GetCard(id)->m_eRarity);
        const int32_t display = user.ncharlevel() + rarity * 2;
        user.add_listcardid(id);
        user.add_listcardlevel(
            std::clamp(display - cardRarity * 2, 1, GameDefine::m_nCardMaxLevel - cardRarity * 2));
    }
    for (int i = 0; i < GameDefine::m_nCardSlotSettingCount; ++i) {
        user.add_listshoprandomindex(Random::Range(0, user.listcardid_size()));
    }
    user.set_strnickname(tables.GetNickName(Random::Shared()));
    const int32_t nClass =
        Random::RangeInclusive(1, static_cast<int32_t>(GameDefine::m_arrRatingClass.size()));
    const int32_t low = GameDefine::m_arrRatingClass[static_cast<size_t>(nClass - 1)];
    const int32_t high = static_cast<size_t>(nClass) < GameDefine::m_arrRatingClass.size()
                             ? GameDefine::m_arrRatingClass[static_cast<size_t>(nClass)]
                             : low + 1000;
    user.set_nrating(Random::Range(low, high));
    for (int i = 0; i < 4; ++i) {
        user.add_liststatcollection(0.0f);
    }
    return user;
}

BattleSimulator::Result BattleSimulator::Play() {
    Begin();
    const auto frames = static_cast<int64_t>(kMaxGameTime / kFrameTime);
    for (int64_t i = 0; i < frames && Step(); ++i) {
    }
    BattleManager& battle = BattleManager::Instance();
    if (m_cResult.m_eResult == BATTLE_RESULT::NONE) {
        AddBreak(m_cResult, "the battle did not end");
    }
    m_cResult.m_fBattleClock = battle.GetBattleTime();
    m_cResult.m_cPlayer = Describe(battle.GetPlayer());
    m_cResult.m_cEnemy = Describe(battle.GetEnemy());
    return m_cResult;
}

void BattleSimulator::Begin() {
    BattleManager& battle = BattleManager::Instance();
    PhotonManager& photon = PhotonManager::Instance();
    photon.Reset();
    battle.Reset();
    battle.SetHeadless(true);
    battle.SetAIMode(true);
    battle.SetBattleType(BATTLE_TYPE::RATING);
    m_cRoom = LoopbackRoom();
    m_cRoom.Join(kMyUID);
    m_cBot.Reset();
    m_bStarted = false;
    m_cResult = Result{};

    const ProtoBattleUser user = MakeUser(kMyUID);
    // A fresh user of the drawn rating for every battle.
    UserData& data = UserManager::Instance().GetUserData();
    data.Reset();
    data.m_nRating = user.nrating();
    m_cResult.m_nClass = UtilityClass::GetClass(user.nrating());
    photon.Send(PhotonData_ProtoBattleUser(user));
    battle.GetBattleAI().SendBattleUserAI(user, false);
}

bool BattleSimulator::Step() {
    BattleManager& battle = BattleManager::Instance();
    Frame();
    const BATTLE_STATE eState = battle.GetBattleState();
    m_bStarted = m_bStarted || eState == BATTLE_STATE::BATTLE_DOING;
    CheckInvariants(m_cResult);
    if (m_bStarted && eState == BATTLE_STATE::NONE) {
        m_cResult.m_eResult = battle.GetLastOutcome().m_eResult;
        return false;
    }
    return true;
}

void BattleSimulator::Frame() {
    BattleManager& battle = BattleManager::Instance();
    Time::Advance(kFrameTime);
    m_cRoom.Deliver();
    PhotonManager::Instance().Update();
    battle.OnUpdate();
    RoutineScheduler::Instance().Step();
    m_cBot.OnUpdate(battle.GetPlayer(), Time::deltaTime());
}

BattleSimulator::Fighter BattleSimulator::Describe(const Player& fighter) const {
    const TableCharInfo* info = TableManager::Instance().GetChar(fighter.GetCharID());
    Fighter described;
    described.m_nCharID = fighter.GetCharID();
    described.m_nDisplayLevel =
        std::max(1, fighter.GetCharLevel()) + (info ? RarityOf(info->m_eRarity) * 2 : 0);
    described.m_nTurns = fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END);
    described.m_nCards = fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::STAT) +
                         fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::BUFF) +
                         fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::ACTION);
    return described;
}

void BattleSimulator::AddBreak(Result& result, const std::string& what) {
    if (std::find(result.m_listBreak.begin(), result.m_listBreak.end(), what) == result.m_listBreak.end()) {
        result.m_listBreak.push_back(what);
    }
}

void BattleSimulator::CheckInvariants(Result& result) {
    BattleManager& battle = BattleManager::Instance();
    const BATTLE_STATE eState = battle.GetBattleState();
    if (eState != BATTLE_STATE::BATTLE_DOING && eState != BATTLE_STATE::BATTLE_ACTION) {
        return;
    }
    for (Player* fighter : {&battle.GetPlayer(), &battle.GetEnemy()}) {
        const std::string who = fighter == &battle.GetPlayer() ? "player" : "enemy";
        if (fighter->GetHPCur() > fighter->GetStat(STAT_TYPE::HP)) {
            AddBreak(result, who + " HP above its maximum");
        }
        if (fighter->GetHPCur() < 0.0f) {
            AddBreak(result, who + " HP below zero");
        }
        if (fighter->GetSP() < 0) {
            AddBreak(result, who + " SP below zero");
        }
        // Every applied normal attack ends exactly one turn: a second application would end two.
        if (fighter->GetPacketIndexSend(PACKET_INDEX_TYPE::TURN_END) >
            fighter->GetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK)) {
            AddBreak(result, who + " normal attack applied twice");
        }
        if (ActionState::IsSkillState(fighter->GetActionStateType()) && fighter->IsStun()) {
            AddBreak(result, who + " started a card use while stunned");
        }
        for (const auto* list : {&fighter->GetInven(), &fighter->GetCardHave()}) {
            for (const BattleCardInfo& card : *list) {
                if (card.m_nGrade > 3) {
                    AddBreak(result, who + " card above grade 3");
                }
            }
        }
    }
}
