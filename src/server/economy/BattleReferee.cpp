#include "server/economy/BattleReferee.h"

#include <algorithm>
#include <variant>

#include "battle/BattleMessageCodec.h"
#include "economy/BattleFighter.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogSummary.h"
#include "platform/engine/LogText.h"
#include "server/EntropySeed.h"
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
    : m_cEconomy(economy),
      m_cRelay(relay),
      m_cTables(tables),
      m_cLog(log),
      m_cSettings(settings),
      m_cRandom(EntropySeed()) {}

BattleReferee::Battle* BattleReferee::Find(const Room& room, bool create) {
    auto it = m_dicBattles.find(&room);
    if (it != m_dicBattles.end()) {
        return &it->second;
    }
    if (!create) {
        return nullptr;
    }
    Battle& battle = m_dicBattles[&room];
    battle.serial = ++m_nSerial;
    // A room of one member plays against the computer: nobody came to the match.
    battle.replica = std::make_unique<BattleReplica>(m_cTables, m_cLog, room.members().size() == 1);
    return &battle;
}

BattleReferee::Verdict BattleReferee::Vet(const Room& room, int32_t sender, uint32_t code,
                                          const std::string& content) {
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
        return {Verdict::Kind::REFUSE, "Battle message dropped: code " + std::to_string(code) +
                                           " from actor " + std::to_string(sender) + " does not parse (" +
                                           std::to_string(content.size()) + " bytes)"};
    }
    if (!battle.held.empty()) {
        battle.held.push_back({std::move(*message), code, content, m_cRelay.Raising()});
        return {Verdict::Kind::HOLD, {}};
    }
    std::optional<int32_t> read;
    Verdict verdict = Judge(room, battle, *message, &read);
    if (verdict.kind == Verdict::Kind::HOLD) {
        battle.held.push_back({std::move(*message), code, content, m_cRelay.Raising()});
        ReadFighter(room, battle, *read);
    } else if (verdict.kind == Verdict::Kind::RELAY) {
        Relayed(battle, *message);
    }
    return verdict;
}

std::string BattleReferee::OnComputer(const Room& room, int32_t actor) {
    Battle& battle = *Find(room, true);
    if (!battle.replica) {
        return "the room plays the tutorial, against the client's own computer";
    }
    if (!battle.replica->AIMode()) {
        return "the room's battle is between two players";
    }
    battle.computer = std::make_unique<BattleComputer>(m_cTables, actor, m_cRandom.NextBits());
    battle.computerMillis = m_nLastTickMillis;
    // What the room relayed before, the computer takes in as a joiner does, from the cache.
    for (size_t i = 0; i < room.cachedEvents(); ++i) {
        const Room::CachedEvent event = room.CachedAt(i);
        BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
        if (std::optional<BattleMessage> message = BattleMessageCodec::Decode(
                event.code, event.sender, event.content.data(), event.content.size(), &fault)) {
            battle.computer->Receive(*message);
        }
    }
    Log::Info("Referee: the host plays the computer as actor " + std::to_string(actor) + " in " +
              RoomText(room));
    return {};
}

void BattleReferee::Tick(int64_t nowMillis) {
    if (nowMillis - m_nLastTickMillis < static_cast<int64_t>(kFrameSeconds * 1000.0f)) {
        return;
    }
    m_nLastTickMillis = nowMillis;
    for (auto& [room, battle] : m_dicBattles) {
        if (!battle.computer) {
            continue;
        }
        // A host that stalled does not make the computer jump: at most a second is caught up.
        float left = std::min(1.0f, static_cast<float>(nowMillis - battle.computerMillis) / 1000.0f);
        battle.computerMillis = nowMillis;
        while (left > 0.0f && !battle.computer->Over()) {
            const float frame = std::min(left, kFrameSeconds);
            battle.computer->Update(frame);
            left -= frame;
            RaiseComputer(*room, battle);
        }
    }
}

size_t BattleReferee::Computers() const {
    return static_cast<size_t>(std::count_if(m_dicBattles.begin(), m_dicBattles.end(), [](const auto& entry) {
        return entry.second.computer && !entry.second.computer->Over();
    }));
}

void BattleReferee::RaiseComputer(const Room& room, Battle& battle) {
    const int32_t actor = battle.computer->GetUID();
    for (BattleMessageBody& body : battle.computer->TakeSent()) {
        BattleMessage message{actor, std::move(body)};
        const uint32_t code = BattleMessageCodec::CodeOf(message.m_cBody);
        std::string content = BattleMessageCodec::Encode(message.m_cBody);
        if (!battle.held.empty()) {
            battle.held.push_back({std::move(message), code, std::move(content), {}});
            continue;
        }
        std::optional<int32_t> read;
        const Verdict verdict = Judge(room, battle, message, &read);
        if (verdict.kind != Verdict::Kind::RELAY) {
            // The host's own play refused by its own rules: a fault of the host, not of a player.
            Log::Error("Referee: the computer's own message refused in " + RoomText(room) + ": " +
                       verdict.refusal);
            continue;
        }
        if (m_cRelay.RaiseAs(room, actor, code, content)) {
            Relayed(battle, message);
        }
    }
}

void BattleReferee::Relayed(Battle& battle, const BattleMessage& message) {
    if (battle.computer) {
        battle.computer->Receive(message);
    }
}

BattleReferee::Verdict BattleReferee::Judge(const Room& room, Battle& battle, const BattleMessage& message,
                                            std::optional<int32_t>* read) {
    const int32_t sender = message.m_nSenderUID;
    if (!battle.replica) {
        return {};
    }
    if (std::holds_alternative<ProtoBattleResult>(message.m_cBody)) {
        std::string refusal = Propose(room, battle, message);
        return {refusal.empty() ? Verdict::Kind::RELAY : Verdict::Kind::REFUSE, refusal};
    }
    const bool fromComputer = battle.computer && sender == battle.computer->GetUID();
    if (std::holds_alternative<ProtoTableAICardID>(message.m_cBody) && !fromComputer) {
        CountRefusal(room, battle, sender);
        return {Verdict::Kind::REFUSE, "Battle message dropped: ProtoTableAICardID from actor " +
                                           std::to_string(sender) +
                                           ": the host plays the computer opponent of a rating battle"};
    }
    if (const auto* user = std::get_if<ProtoBattleUser>(&message.m_cBody)) {
        if (!fromComputer && battle.replica->AIMode() && user->nuid() == sender + 1) {
            if (battle.computer) {
                CountRefusal(room, battle, sender);
                return {Verdict::Kind::REFUSE, "Battle message dropped: ProtoBattleUser from actor " +
                                                   std::to_string(sender) +
                                                   ": the host plays the computer opponent in this room"};
            }
            // The client's own computer, a copy of its fighter: the tutorial.
            Log::Info("Referee: " + RoomText(room) + " plays the tutorial; it is not refereed");
            battle.replica.reset();
            return {};
        }
        if (!fromComputer) {
            const auto stored = battle.stored.find(sender);
            if (stored == battle.stored.end() || !stored->second.read) {
                *read = sender;
                return {Verdict::Kind::HOLD, {}};
            }
            if (std::string refusal = CheckFighter(room, battle, *user, sender); !refusal.empty()) {
                CountRefusal(room, battle, sender);
                return {Verdict::Kind::REFUSE, refusal};
            }
        }
    }
    std::string refusal = battle.replica->Apply(message);
    if (!refusal.empty()) {
        CountRefusal(room, battle, sender);
    }
    SettleIfOver(room, battle);
    return {refusal.empty() ? Verdict::Kind::RELAY : Verdict::Kind::REFUSE, refusal};
}

std::string BattleReferee::CheckFighter(const Room& room, Battle& battle, const ProtoBattleUser& user,
                                        int32_t sender) {
    const std::optional<ProtoBattleUser>& stored = battle.stored[sender].fighter;
    const std::string differs = stored ? BattleFighter::Difference(user, *stored)
                                       : std::string("its account's record could not be read");
    if (differs.empty()) {
        return {};
    }
    return "Battle message dropped: ProtoBattleUser from actor " + std::to_string(sender) + " of " +
           RoomText(room) + " is not the stored fighter of " + LogText::Client(battle.fighters[sender]) +
           ": " + differs;
}

void BattleReferee::ReadFighter(const Room& room, Battle& battle, int32_t actor) {
    if (battle.stored.contains(actor)) {
        return;  // asked already
    }
    battle.stored[actor];
    const Room* where = &room;
    const uint64_t serial = battle.serial;
    m_cEconomy.ReadPlayer(battle.fighters[actor], [this, where, serial, actor](const PlayerRecord* record) {
        auto it = m_dicBattles.find(where);
        if (it == m_dicBattles.end() || it->second.serial != serial) {
            return;  // the room went meanwhile
        }
        Stored& stored = it->second.stored[actor];
        stored.read = true;
        if (record) {
            stored.fighter = BattleFighter::Of(*record, m_cTables);
        }
        Release(*where, it->second);
    });
}

void BattleReferee::Release(const Room& room, Battle& battle) {
    while (!battle.held.empty()) {
        std::optional<int32_t> read;
        const Verdict verdict = Judge(room, battle, battle.held.front().message, &read);
        if (verdict.kind == Verdict::Kind::HOLD) {
            ReadFighter(room, battle, *read);
            return;
        }
        const Held held = std::move(battle.held.front());
        battle.held.pop_front();
        if (verdict.kind == Verdict::Kind::RELAY) {
            if (m_cRelay.RaiseAs(room, held.message.m_nSenderUID, held.code, held.content)) {
                Relayed(battle, held.message);
            }
        } else if (held.raiser.connection != 0) {
            // Its raiser is answered now, and the host logs the answer as it logs every refusal.
            m_cRelay.RefuseLater(held.raiser, verdict.refusal);
        } else {
            Log::Error("Referee: the computer's own message refused in " + RoomText(room) + ": " +
                       verdict.refusal);
        }
    }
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
    const BattleMessage giveUp{actor, ProtoBattleGiveUP()};
    if (!battle.replica->Apply(giveUp).empty()) {
        return;
    }
    if (m_cRelay.RaiseAs(room, actor, BattleMessageCodec::CodeOf(giveUp.m_cBody),
                         BattleMessageCodec::Encode(giveUp.m_cBody))) {
        Relayed(battle, giveUp);
    }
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
