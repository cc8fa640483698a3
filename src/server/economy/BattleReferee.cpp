#include "server/economy/BattleReferee.h"

#include <type_traits>
#include <variant>

#include "battle/BattleMessage.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "server/economy/EconomyService.h"

namespace {

// The room event code of a battle message: its place among the message types, from 1.
template <class T, size_t I = 0>
constexpr uint32_t CodeOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, BattleMessageBody>, T>) {
        return I + 1;
    } else {
        return CodeOf<T, I + 1>();
    }
}

constexpr uint32_t kResultCode = CodeOf<ProtoBattleResult>();
// A draw names no winner and no loser.
constexpr int32_t kNoActor = -1;

}  // namespace

void BattleReferee::OnRaised(const Room& room, int32_t sender, uint32_t code, const std::string& content) {
    if (code != kResultCode) {
        return;
    }
    ProtoBattleResult message;
    if (!message.ParseFromString(content)) {
        Log::Warning("Economy: a battle result from actor " + std::to_string(sender) + " in room " +
                     LogText::Client(room.name()) + " does not parse; it settles nothing");
        return;
    }
    Battle& battle = m_dicBattles[&room];
    battle.results.emplace(sender, Result{message.nwinuid(), message.nloseuid()});
    Judge(room, battle);
}

void BattleReferee::OnLeft(const Room& room, int32_t) {
    auto it = m_dicBattles.find(&room);
    if (it != m_dicBattles.end()) {
        Judge(room, it->second);
    }
}

void BattleReferee::OnRoomGone(const Room& room) {
    m_dicBattles.erase(&room);
}

void BattleReferee::Judge(const Room& room, Battle& battle) {
    if (battle.over) {
        return;
    }
    const std::vector<Room::Member>& members = room.members();
    if (members.empty() || members.size() > 2) {
        return;
    }
    auto resultOf = [&](const Room::Member& member) -> const Result* {
        auto it = battle.results.find(member.actorNumber);
        return it == battle.results.end() ? nullptr : &it->second;
    };
    const Result* first = resultOf(members.front());
    const Result* second = members.size() == 2 ? resultOf(members.back()) : nullptr;
    if (members.size() == 1 || (first && second && *first == *second)) {
        if (first) {
            battle.over = true;
            Settle(room, *first);
        }
        return;
    }
    if (first && second) {
        battle.over = true;
        Log::Warning("Economy: the two results of room " + LogText::Client(room.name()) +
                     " disagree; the battle is not settled");
        return;
    }
    // One result stands once the other member, who raised none, is gone.
    const Room::Member& other = first ? members.back() : members.front();
    if ((first || second) && other.inactive()) {
        battle.over = true;
        Settle(room, first ? *first : *second);
    }
}

void BattleReferee::Settle(const Room& room, const Result& result) {
    for (const Room::Member& member : room.members()) {
        BATTLE_RESULT eResult = BATTLE_RESULT::NONE;
        if (result.win == kNoActor && result.lose == kNoActor) {
            eResult = BATTLE_RESULT::DRAW;
        } else if (result.win == member.actorNumber) {
            eResult = BATTLE_RESULT::WIN;
        } else if (result.lose == member.actorNumber) {
            eResult = BATTLE_RESULT::LOSE;
        } else {
            Log::Warning("Economy: the result of room " + LogText::Client(room.name()) +
                         " names neither actor " + std::to_string(member.actorNumber) +
                         " as winner nor as loser; not settled for it");
            continue;
        }
        m_cEconomy.SettleBattle(member.userId, room.name(), eResult);
    }
}
