#pragma once

#include <string>

#include "battle/BattleCore.h"
#include "battle/BattleEvents.h"
#include "battle/BattleMessage.h"
#include "battle/BattleResultInfo.h"

class LogSummary;
class TableManager;

// The host's own copy of one room's battle: a core that only watches, fed every message the room
// relays in the order it relays them. It is given no frames of local time: everything it judges
// (the fighters, card use and outcomes, turn ends, the steps) follows from the messages, as a
// rejoin's replay does, and its clock is the one the messages carry, so how busy the host is
// changes nothing. What it refuses was refused before anyone else saw it.
class BattleReplica : private BattleEvents {
public:
    // `bAIMode`: against the computer, whose fighter the room's one member announces and plays.
    // `log` sums the refusals of messages that had waited (see Apply).
    BattleReplica(const TableManager& tables, LogSummary& log, bool bAIMode);

    // Applies one message raised in the room; empty when the rules take it, else why they refuse it
    // (then it changed nothing and must not be relayed). A message raised before the fight starts
    // waits for the start; its refusal then comes later, and is logged here.
    std::string Apply(const BattleMessage& message);

    bool AIMode() const { return m_cCore.GetAIMode(); }
    // The fight is over: a fighter at 0 HP or a give-up.
    bool Over() const { return m_cCore.GetBattleState() == BATTLE_STATE::BATTLE_END; }
    // The fight is on: the battle started and is not over.
    bool Fighting() const;
    // By actor; -1 for both in a draw. Meaningful once Over.
    const BattleResultInfo& Result() const { return m_cCore.GetFightResult(); }
    // The state as named numbers, for a log line.
    std::string Describe() const;

private:
    void OnRefused(const BattleMessage& message, const std::string& line) override;

    LogSummary& m_cLog;
    BattleCore m_cCore;
    // While Apply judges a message: it, and the first refusal of it.
    const BattleMessage* m_pJudged = nullptr;
    std::string m_strRefusal;
};
