#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "server/relay/Relay.h"

class EconomyService;

// Watches the relay's rooms for the battle results their members raise (ProtoBattleResult, whose
// winner and loser are actor numbers) and has the economy settle each battle once: when the two
// members' results agree, on the one member's result in a room of one (against the computer), or on
// a member's result once the other is no longer active. The economy's record of the battle refuses
// a second settlement too, so a result raised again, or in a room the player's record does not
// name, changes nothing.
class BattleReferee : public Relay::Observer {
public:
    explicit BattleReferee(EconomyService& economy) : m_cEconomy(economy) {}

    void OnRaised(const Room& room, int32_t sender, uint32_t code, const std::string& content) override;
    void OnLeft(const Room& room, int32_t actor) override;
    void OnRoomGone(const Room& room) override;

private:
    struct Result {
        int32_t win = 0;
        int32_t lose = 0;
        bool operator==(const Result&) const = default;
    };
    // The results raised in one room, by the actor that raised each (its first stands).
    struct Battle {
        std::map<int32_t, Result> results;
        bool over = false;  // settled, or the two results disagreed
    };

    void Judge(const Room& room, Battle& battle);
    void Settle(const Room& room, const Result& result);

    EconomyService& m_cEconomy;
    std::unordered_map<const Room*, Battle> m_dicBattles;
};
