#pragma once

#include <array>
#include <string>

#include "PhotonProto.txt.pb.h"

class PlayerRecord;
class TableManager;

// The fighter a player's record announces: everything of a ProtoBattleUser that is the player's own
// (the chosen character and its level, the chosen deck's cards and their levels, the collection
// bonus, the name and the rating). The game announces it and the host checks an announcement
// against the stored record with the same computation, so an honest announcement always matches.
class BattleFighter {
public:
    // ATTACK, SPEED, DEFENSE, HP: attack from the owned characters' levels, speed, defence and HP
    // from the levels of the owned stat, buff and action cards.
    using CollectionBonus = std::array<float, 4>;

    static CollectionBonus BonusOf(const PlayerRecord& record, const TableManager& tables);
    // The record's fighter; the actor number and the shop's draw are the announcer's.
    static ProtoBattleUser Of(const PlayerRecord& record, const TableManager& tables);
    // What `announced` claims that `stored` (Of the stored record) does not hold; empty when nothing.
    static std::string Difference(const ProtoBattleUser& announced, const ProtoBattleUser& stored);
};
