#include "net/PhotonDataReceive.h"

#include <cmath>
#include <string>

#include "battle/BattleManager.h"
#include "battle/Player.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "net/PhotonManager.h"
#include "platform/engine/Log.h"

namespace {

bool InBattle(BATTLE_STATE eState) {
    return eState == BATTLE_STATE::BATTLE_DOING || eState == BATTLE_STATE::BATTLE_ACTION;
}

// The types the battle pass handles; every other type keeps its place there.
bool HandledInBattle(PhotonDataType eType) {
    return eType == PhotonDataType::ProtoBattleGiveUP ||
           (eType >= PhotonDataType::ProtoResetShop && eType <= PhotonDataType::ProtoBattleTime);
}

// A card use whose skill value is of no card kind has no packet count to be checked against.
bool HasCardKind(const PhotonDataInfo& info, int32_t nSkillValue) {
    if (BattleManager::Instance().GetBattleSkill().GetSkillValueParse(nSkillValue).m_eCardType !=
        CARD_TYPE::NONE) {
        return true;
    }
    Log::Error(UtilityClass::StrFormat(
        "Battle message dropped: {0} from actor {1} uses skill value {2}, of no card kind", info.m_eType,
        info.m_nSenderUID, nSkillValue));
    return false;
}

// A peer's value outside what the game could have sent: the message is dropped with this line.
bool Drop(const PhotonDataInfo& info, const std::string& what) {
    Log::Error(UtilityClass::StrFormat("Battle message dropped: {0} from actor {1}: {2}", info.m_eType,
                                       info.m_nSenderUID, what));
    return true;
}

// Whether the receiver repeats this fighter's shop and inventory changes: the other client's
// fighter, or either one while a rejoin replays.
bool Mirrors(const Player& fighter) {
    return fighter.GetPlayerType() == PLAYER_TYPE::ENEMY || BattleManager::Instance().GetReJoin();
}

}  // namespace

void PhotonDataReceive::Reset() {
    m_listReceiveData.clear();
    m_listBattleUser.clear();
    m_listRemoveIndex.clear();
    ++m_nResetCount;
}

void PhotonDataReceive::OnRecieve(const EventData& event) {
    const auto eType = static_cast<PhotonDataType>(event.Code);
    const auto* bytes = std::any_cast<std::vector<uint8_t>>(&event.CustomData);
    if (bytes == nullptr) {
        Log::Error(UtilityClass::StrFormat(
            "Battle message dropped: the content of {0} from actor {1} is not a byte array", eType,
            event.Sender));
        return;
    }
    // A code no message type has could never be handled: it would sit in the queue for good and keep
    // a rejoin replay from ever ending.
    if (event.Code < static_cast<uint8_t>(PhotonDataType::ProtoBattleUser) ||
        event.Code > static_cast<uint8_t>(PhotonDataType::ProtoBattleTime)) {
        Log::Error(
            UtilityClass::StrFormat("Battle message dropped: code {0} from actor {1} is no battle message",
                                    static_cast<int32_t>(event.Code), event.Sender));
        return;
    }
    PhotonDataInfo info;
    info.m_nSenderUID = event.Sender;
    info.m_eType = eType;
    info.m_arrData = *bytes;
    m_listReceiveData.push_back(std::move(info));
    Log::Info(UtilityClass::StrFormat("이벤트 EventCode: {0}", eType));
}

void PhotonDataReceive::OnUpdate() {
    UpdateLoad();
    RemoveHandled();
    UpdateBattle();
    RemoveHandled();
    UpdateEnd();
    RemoveHandled();
}

template <class T>
std::optional<T> PhotonDataReceive::Parse(const PhotonDataInfo& info) const {
    T msg;
    if (!msg.ParseFromArray(info.m_arrData.data(), static_cast<int>(info.m_arrData.size()))) {
        Log::Error(
            UtilityClass::StrFormat("Battle message dropped: {0} from actor {1} does not parse ({2} bytes)",
                                    info.m_eType, info.m_nSenderUID, info.m_arrData.size()));
        return std::nullopt;
    }
    return msg;
}

Player* PhotonDataReceive::FindFighter(const PhotonDataInfo& info, int32_t nUID) const {
    Player* fighter = BattleManager::Instance().GetPlayerUID(nUID);
    if (fighter == nullptr) {
        Log::Error(UtilityClass::StrFormat(
            "Battle message dropped: {0} from actor {1} names fighter {2}, who is in neither slot",
            info.m_eType, info.m_nSenderUID, nUID));
    }
    return fighter;
}

template <class Handle>
void PhotonDataReceive::WalkQueue(Handle&& handle) {
    const uint64_t resets = m_nResetCount;
    for (size_t i = 0; i < m_listReceiveData.size(); ++i) {
        const bool handled = handle(i);
        if (m_nResetCount != resets) {
            return;
        }
        if (handled) {
            m_listRemoveIndex.push_back(static_cast<int32_t>(i));
        }
    }
}

void PhotonDataReceive::UpdateLoad() {
    WalkQueue([this](size_t i) { return DispatchLoad(m_listReceiveData[i]); });
}

bool PhotonDataReceive::DispatchLoad(const PhotonDataInfo& info) {
    BattleManager& battle = BattleManager::Instance();
    switch (info.m_eType) {
        case PhotonDataType::ProtoBattleUser:
            if (auto user = Parse<ProtoBattleUser>(info)) {
                m_listBattleUser.push_back(std::move(*user));
                if (m_listBattleUser.size() == 2) {
                    battle.BattleLoad(m_listBattleUser);
                }
            }
            return true;
        case PhotonDataType::ProtoTableAICardID:
            if (auto msg = Parse<ProtoTableAICardID>(info)) {
                battle.GetBattleAI().ReceiveTableAICardID(msg->naicardid());
            }
            return true;
        case PhotonDataType::ProtoBattleLoadComplete:
            // A rejoining client replays the room's old ones; they must not count again.
            if (Parse<ProtoBattleLoadComplete>(info) && !battle.GetReJoin()) {
                battle.ReceiveBattleLoadComplete();
            }
            return true;
        default:
            return false;
    }
}

void PhotonDataReceive::UpdateBattle() {
    BattleManager& battle = BattleManager::Instance();
    if (!InBattle(battle.GetBattleState())) {
        return;
    }
    // An empty queue in a running battle is the end of a rejoin replay.
    if (m_listReceiveData.empty()) {
        if (battle.GetReJoin()) {
            battle.EndReJoin();
        }
        return;
    }
    WalkQueue([this](size_t i) { return DispatchBattle(m_listReceiveData[i]); });
}

// The battle code may queue further messages, so `info` is not read after it has been called.
bool PhotonDataReceive::DispatchBattle(PhotonDataInfo& info) {
    BattleManager& battle = BattleManager::Instance();
    if (!HandledInBattle(info.m_eType)) {
        return false;
    }
    const int32_t sender = info.m_nSenderUID;
    // Only the clients of the two fighters speak in a battle: a message from anyone else touches
    // neither fighter, nor the clock, nor the steps.
    Player* senderFighter = FindFighter(info, sender);
    if (senderFighter == nullptr) {
        return true;
    }
    const bool ended = battle.GetBattleState() == BATTLE_STATE::BATTLE_END;
    switch (info.m_eType) {
        case PhotonDataType::ProtoBattleGiveUP:
            if (Parse<ProtoBattleGiveUP>(info) && !ended) {
                const bool mine = sender == PhotonManager::Instance().GetMyUID();
                battle.SendBattleEnd(mine ? BATTLE_RESULT::LOSE : BATTLE_RESULT::WIN);
            }
            return true;
        case PhotonDataType::ProtoResetShop:
            if (auto msg = Parse<ProtoResetShop>(info)) {
                senderFighter->ResetShopReceive(*msg);
            }
            return true;
        case PhotonDataType::ProtoBuyShop:
            if (auto msg = Parse<ProtoBuyShop>(info)) {
                const BattleCardInfo* place =
                    senderFighter->GetBattleCardInfo(BATTLE_CARD_UI_TYPE::SHOP, msg->nindex());
                if (Mirrors(*senderFighter) && (place == nullptr || place->IsEmpty())) {
                    return Drop(info, UtilityClass::StrFormat("shop place {0} holds no card", msg->nindex()));
                }
                senderFighter->BuyShopReceive(*msg);
            }
            return true;
        case PhotonDataType::ProtoUseCard:
            return DispatchUseCard(info);
        case PhotonDataType::ProtoApplyCard:
            if (!ended) {
                auto msg = Parse<ProtoApplyCard>(info);
                if (msg && FindFighter(info, msg->cusecard().nuid()) != nullptr &&
                    HasCardKind(info, msg->cusecard().nskillvalue())) {
                    battle.GetBattleSkill().ApplyCardReceive(*msg);
                }
            }
            return true;
        case PhotonDataType::ProtoTurnEnd:
            if (!ended) {
                auto msg = Parse<ProtoTurnEnd>(info);
                if (msg && FindFighter(info, msg->nuid()) != nullptr) {
                    battle.GetBattleSkill().TurnEndReceive(*msg);
                }
            }
            return true;
        case PhotonDataType::ProtoEmotion:
            // The sender shows its own emoticon at once; its echo shows nothing.
            if (auto msg = Parse<ProtoEmotion>(info)) {
                if (msg->nindex() < 1 || msg->nindex() > GameDefine::m_nUIEmoticonCount) {
                    return Drop(info, UtilityClass::StrFormat("emoticon {0} is not one of 1 to {1}",
                                                              msg->nindex(), GameDefine::m_nUIEmoticonCount));
                }
                if (sender != PhotonManager::Instance().GetMyUID()) {
                    battle.ShowEmoticonEnemy(msg->nindex());
                }
            }
            return true;
        case PhotonDataType::ProtoSPUp:
            if (auto msg = Parse<ProtoSPUp>(info)) {
                if (msg->nsp() > GameDefine::m_nSPUPMax) {
                    return Drop(info, UtilityClass::StrFormat("SP income {0} is above its maximum {1}",
                                                              msg->nsp(), GameDefine::m_nSPUPMax));
                }
                battle.SetSPUp(msg->nsp());
            }
            return true;
        case PhotonDataType::ProtoDamageUp:
            if (auto msg = Parse<ProtoDamageUp>(info)) {
                if (!std::isfinite(msg->fdamage())) {
                    return Drop(info, "the damage-up is not a finite number");
                }
                battle.SetDamageUp(msg->fdamage());
            }
            return true;
        case PhotonDataType::ProtoBattleTime:
            if (auto msg = Parse<ProtoBattleTime>(info)) {
                if (!std::isfinite(msg->ftime())) {
                    return Drop(info, "the clock is not a finite number");
                }
                battle.SetBattleTime(sender, msg->ftime());
            }
            return true;
        default:
            return false;
    }
}

bool PhotonDataReceive::DispatchUseCard(PhotonDataInfo& info) {
    BattleManager& battle = BattleManager::Instance();
    BattleSkill& skill = battle.GetBattleSkill();
    if (battle.GetBattleState() == BATTLE_STATE::BATTLE_END) {
        return true;
    }
    std::optional<ProtoUseCard> use = info.m_cProtoUseCard;
    if (!use) {
        use = Parse<ProtoUseCard>(info);
        if (!use || FindFighter(info, use->nuid()) == nullptr || !HasCardKind(info, use->nskillvalue())) {
            return true;
        }
        // Only the client that plays a fighter may play its cards; normal attacks are asked for by
        // both clients. Against the computer opponent this client plays the opponent too.
        const int32_t myUID = PhotonManager::Instance().GetMyUID();
        const bool playsFighter =
            info.m_nSenderUID == use->nuid() ||
            (battle.GetAIMode() && info.m_nSenderUID == myUID && use->nuid() == battle.GetEnemy().GetUID());
        if (!skill.GetSkillValueParse(use->nskillvalue()).IsNormalAttack() && !playsFighter) {
            Log::Error(
                UtilityClass::StrFormat("Battle message dropped: ProtoUseCard of fighter {0} from actor {1}, "
                                        "who does not play that fighter",
                                        use->nuid(), info.m_nSenderUID));
            return true;
        }
        const SkillValueParse& parse = skill.GetSkillValueParse(use->nskillvalue());
        Player* user = battle.GetPlayerUID(use->nuid());
        // The computer opponent plays from its deck, not from an inventory.
        const bool fromInventory =
            !parse.IsNormalAttack() && !(battle.GetAIMode() && user == &battle.GetEnemy());
        if (fromInventory && Mirrors(*user) &&
            user->GetPacketIndexReceive(parse.m_ePacketIndexType) < use->npacketindex()) {
            const BattleCardInfo* place = user->GetBattleCardInfo(BATTLE_CARD_UI_TYPE::INVEN, parse.m_nIndex);
            if (place == nullptr || place->IsEmpty()) {
                return Drop(info, UtilityClass::StrFormat("inventory place {0} of fighter {1} holds no card",
                                                          parse.m_nIndex, use->nuid()));
            }
        }
        info.m_cProtoUseCard = use;
        // The card leaves the inventory now, even if the use has to wait.
        skill.UseCardReceiveEnemyInven(*use);
    }

    const SkillValueParse& parse = skill.GetSkillValueParse(use->nskillvalue());
    if (parse.m_eCardType == CARD_TYPE::BUFF || parse.m_eCardType == CARD_TYPE::ACTION) {
        if (battle.GetBattleState() != BATTLE_STATE::BATTLE_DOING) {
            return false;
        }
        const Player* user = battle.GetPlayerUID(use->nuid());
        if (!parse.IsNormalAttack() && user != nullptr && user->IsStun()) {
            return false;
        }
    }
    skill.UseCardReceive(*use);
    return true;
}

void PhotonDataReceive::UpdateEnd() {
    if (BattleManager::Instance().GetBattleState() != BATTLE_STATE::BATTLE_END) {
        return;
    }
    WalkQueue([this](size_t i) { return DispatchEnd(i); });
}

bool PhotonDataReceive::DispatchEnd(size_t nIndex) {
    BattleManager& battle = BattleManager::Instance();
    if (m_listReceiveData[nIndex].m_eType != PhotonDataType::ProtoBattleResult) {
        return false;
    }
    if (battle.GetReJoin()) {
        battle.EndReJoin();
    }
    // Read by position again: the call above belongs to the battle code.
    const PhotonDataInfo& result = m_listReceiveData[nIndex];
    auto msg = Parse<ProtoBattleResult>(result);
    // A result from a client that plays neither fighter must not count as one of the two.
    if (msg && FindFighter(result, result.m_nSenderUID) != nullptr) {
        battle.ReceiveBattleEnd(*msg);
    }
    return true;
}

// One stable compaction instead of erasing position by position: the same queue afterwards,
// without shifting the tail once per handled message.
void PhotonDataReceive::RemoveHandled() {
    if (m_listRemoveIndex.empty()) {
        return;
    }
    size_t next = 0;
    size_t write = 0;
    for (size_t read = 0; read < m_listReceiveData.size(); ++read) {
        if (next < m_listRemoveIndex.size() && static_cast<size_t>(m_listRemoveIndex[next]) == read) {
            ++next;
            continue;
        }
        if (write != read) {
            m_listReceiveData[write] = std::move(m_listReceiveData[read]);
        }
        ++write;
    }
    m_listReceiveData.erase(m_listReceiveData.begin() + static_cast<std::ptrdiff_t>(write),
                            m_listReceiveData.end());
    m_listRemoveIndex.clear();
}
