#pragma once

#include <cstdint>
#include <vector>

#include "battle/BattleCore.h"
#include "battle/BattleEvents.h"
#include "battle/BattleMessage.h"

class TableManager;

// The computer opponent as a client of its own, the way the services host plays it in a rating
// battle nobody came to: a core that plays the computer's fighter under an actor of its own, fed
// every message of the room in the room's order and frames of time. Once the player's fighter is
// announced it announces the computer (its deck row and its fighter, made for that player), loads
// at once, and starts its fight when both have loaded and the ready sign the player's game shows
// is over; from then on it plays as the player's client would play it. What it sends waits until
// taken, to be raised in the room; it comes back to it from the room like any message.
class BattleComputer : private BattleEvents {
public:
    BattleComputer(const TableManager& tables, int32_t nUID, uint64_t nSeed);
    BattleComputer(const BattleComputer&) = delete;
    BattleComputer& operator=(const BattleComputer&) = delete;

    int32_t GetUID() const { return m_cCore.GetMyUID(); }
    // One message as the room relayed it.
    void Receive(const BattleMessage& message) { m_cCore.Receive(message); }
    // One frame of `fDelta` seconds: what came is applied, then the computer plays.
    void Update(float fDelta);
    // What it sent since the last call, in order.
    std::vector<BattleMessageBody> TakeSent();
    // The fight is over for it: nothing more will come from it.
    bool Over() const { return m_cCore.GetBattleState() == BATTLE_STATE::BATTLE_END; }
    const BattleCore& GetCore() const { return m_cCore; }

private:
    void Send(const BattleMessageBody& body) override { m_listSent.push_back(body); }
    void OnFightersAnnounced(const std::vector<ProtoBattleUser>& listUser) override;
    void OnAllLoaded() override;

    BattleCore m_cCore;
    std::vector<BattleMessageBody> m_listSent;
    bool m_bAnnounced = false;
    // The ready sign still to wait before the fight; negative while it does not run.
    float m_fReadyLeft = -1.0f;
};
