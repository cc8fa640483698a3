#pragma once

#include <cstdint>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleBot.h"
#include "battle/BattleCore.h"
#include "battle/BattleEvents.h"
#include "platform/services/RealtimeClient.h"

class TableManager;

// One game's battle over a real relay client, played by a BattleBot: the rules of that client,
// what they send raised to its room as the game raises it, and the room's events given back to
// them in the order they came. Against the computer it asks the host to play it, as the game does.
class BotFighter : private BattleEvents {
public:
    // `events` is everything the relay client received, which grows as it is serviced.
    BotFighter(const TableManager& tables, RealtimeClient& realtime, const std::vector<RealtimeEvent>& events,
               bool bAIMode, uint64_t nSeed);

    // Announces `user` (and, against the computer, asks the host to play it: the room is closed).
    void Announce(ProtoBattleUser user);
    // One frame of `fDelta` seconds of game time: the events that came, then the rules and the bot.
    void Frame(float fDelta);

    // The result the battle settled with; NONE while it has not.
    BATTLE_RESULT Result() const { return m_eResult; }
    bool Mismatch() const { return m_bMismatch; }
    const BattleCore& Core() const { return m_cCore; }

private:
    void Send(const BattleMessageBody& body) override;
    void OnResult(BATTLE_RESULT eResult) override { m_eResult = eResult; }
    void OnResultMismatch() override { m_bMismatch = true; }

    RealtimeClient& m_cRealtime;
    const std::vector<RealtimeEvent>& m_listEvents;
    size_t m_nTaken = 0;
    BattleCore m_cCore;
    BattleBot m_cBot;
    BATTLE_RESULT m_eResult = BATTLE_RESULT::NONE;
    bool m_bMismatch = false;
};
