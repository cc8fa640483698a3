#include "server/economy/BattleReferee.h"

#include <algorithm>
#include <variant>

#include "battle/BattleMessageCodec.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogSummary.h"
#include "platform/engine/LogText.h"
#include "server/economy/EconomyService.h"

namespace {

std::string RoomText(const Room& room) {
    return "room " + LogText::Client(room.name());
}

std::string ResultText(const BattleResultInfo& result) {
    return "winner " + std::to_string(result.m_nWinUID) + ", loser " + std::to_string(result.m_nLoseUID);
}

}  // namespace

BattleReferee::BattleReferee(EconomyService& economy, Relay& relay, const TableManager& tables,
                             LogSummary& log, Settings settings)
    : m_cEconomy(economy), m_cRelay(relay), m_cTables(tables), m_cLog(log), m_cSettings(settings) {}

BattleReferee::Battle* BattleReferee::Find(const Room& room, bool create) {
    auto it = m_dicBattles.find(&room);
    if (it != m_dicBattles.end()) {
        return &it->second;
    }
    if (!create) {
        return nullptr;
    }
    Battle& battle = m_dicBattles[&room];
    // A room of one member plays against the computer: nobody came to the match.
    battle.replica = std::make_unique<BattleReplica>(m_cTables, m_cLog, room.members().size() == 1);
    return &battle;
}

std::string BattleReferee::Vet(const Room& room, int32_t sender, uint32_t code, const std::string& content) {
    if (!BattleMessageCodec::IsBattleCode(code)) {
        return {};
    }
    BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
    std::optional<BattleMessage> message =
        BattleMessageCodec::Decode(code, sender, content.data(), content.size(), &fault);
    // A room is a battle's from its first fighter on; the relay carries anything before that.
    const bool announces = message && std::holds_alternative<ProtoBattleUser>(message->m_cBody);
    Battle* found = Find(room, announces);
    if (!found || !found->replica) {
        return {};
    }
    Battle& battle = *found;
    for (const Room::Member& member : room.members()) {
        if (member.actorNumber == sender) {
            battle.fighters[sender] = member.userId;
        }
    }
    if (!message) {
        CountRefusal(room, battle, sender);
        return "Battle message dropped: code " + std::to_string(code) + " from actor " +
               std::to_string(sender) + " does not parse (" + std::to_string(content.size()) + " bytes)";
    }
    if (std::holds_alternative<ProtoBattleResult>(message->m_cBody)) {
        return Propose(room, battle, *message);
    }
    if (std::holds_alternative<ProtoTableAICardID>(message->m_cBody)) {
        battle.deckRow = true;
    }
    if (const auto* user = std::get_if<ProtoBattleUser>(&message->m_cBody);
        user && battle.replica->AIMode() && user->nuid() == sender + 1 && !battle.deckRow) {
        // The computer announced without its deck row: the tutorial's copy of the player's fighter.
        Log::Info("Referee: " + RoomText(room) + " plays the tutorial; it is not refereed");
        battle.replica.reset();
        return {};
    }
    std::string refusal = battle.replica->Apply(*message);
    if (!refusal.empty()) {
        CountRefusal(room, battle, sender);
    }
    SettleIfOver(room, battle);
    return refusal;
}

void BattleReferee::OnLeft(const Room& room, int32_t actor) {
    Battle* battle = Find(room, false);
    if (!battle || !battle->replica || !battle->replica->Fighting()) {
        return;
    }
    const std::vector<Room::Member>& members = room.members();
    const bool gone = std::none_of(members.begin(), members.end(), [actor](const Room::Member& member) {
        return member.actorNumber == actor;
    });
    // A dropped member may still rejoin; one that left, or whose time ran out, may not.
    if (gone && battle->fighters.contains(actor)) {
        GiveUp(room, *battle, actor, "left the room during the battle");
    }
}

void BattleReferee::OnRoomGone(const Room& room) {
    auto it = m_dicBattles.find(&room);
    if (it == m_dicBattles.end()) {
        return;
    }
    if (it->second.replica && it->second.replica->Fighting()) {
        Log::Info("Referee: " + RoomText(room) + " is gone during its battle; it is not settled");
    }
    m_dicBattles.erase(it);
}

void BattleReferee::CountRefusal(const Room& room, Battle& battle, int32_t sender) {
    if (++battle.refused[sender] == m_cSettings.refusedToLose && battle.replica->Fighting()) {
        GiveUp(room, battle, sender,
               "sent " + std::to_string(m_cSettings.refusedToLose) + " battle messages the rules refused");
    }
}

std::string BattleReferee::Propose(const Room& room, Battle& battle, const BattleMessage& message) {
    const auto& proposal = std::get<ProtoBattleResult>(message.m_cBody);
    const BattleResultInfo proposed{proposal.nwinuid(), proposal.nloseuid()};
    const BattleReplica& replica = *battle.replica;
    if (replica.Over() && proposed == replica.Result()) {
        return {};
    }
    const std::string host = replica.Over() ? "has " + ResultText(replica.Result()) : "has not ended";
    m_cLog.Write(LogLevel::Warning, "Referee: a result that differs from the host's",
                 "Referee: actor " + std::to_string(message.m_nSenderUID) + " of " + RoomText(room) +
                     " proposes " + ResultText(proposed) + "; the host's battle " + host + ": " +
                     replica.Describe(),
                 LogSummary::Clock::now());
    CountRefusal(room, battle, message.m_nSenderUID);
    return "Battle message dropped: ProtoBattleResult from actor " + std::to_string(message.m_nSenderUID) +
           ": " + ResultText(proposed) + " is not the battle's result";
}

void BattleReferee::GiveUp(const Room& room, Battle& battle, int32_t actor, const std::string& why) {
    Log::Warning("Referee: actor " + std::to_string(actor) + " of " + RoomText(room) + " " + why +
                 "; it gives up");
    const ProtoBattleGiveUP giveUp;
    if (!battle.replica->Apply(BattleMessage{actor, giveUp}).empty()) {
        return;
    }
    m_cRelay.RaiseAs(room, actor, BattleMessageCodec::CodeOf<ProtoBattleGiveUP>(),
                     BattleMessageCodec::Encode(giveUp));
    SettleIfOver(room, battle);
}

void BattleReferee::SettleIfOver(const Room& room, Battle& battle) {
    if (battle.settled || !battle.replica->Over()) {
        return;
    }
    battle.settled = true;
    const BattleResultInfo& result = battle.replica->Result();
    Log::Info("Referee: the battle of " + RoomText(room) + " ended: " + ResultText(result));
    for (const auto& [actor, account] : battle.fighters) {
        BATTLE_RESULT eResult = BATTLE_RESULT::NONE;
        if (result == BattleResultInfo{}) {
            eResult = BATTLE_RESULT::DRAW;
        } else if (result.m_nWinUID == actor) {
            eResult = BATTLE_RESULT::WIN;
        } else if (result.m_nLoseUID == actor) {
            eResult = BATTLE_RESULT::LOSE;
        } else {
            Log::Warning("Referee: the battle of " + RoomText(room) + " names actor " +
                         std::to_string(actor) + " neither winner nor loser; not settled for it");
            continue;
        }
        m_cEconomy.SettleBattle(account, room.name(), eResult);
    }
}
