/*
 * Runs one game's battle rules and its bot over a relay client. What the rules send leaves through
 * Send as an event for the whole room, the sender included, so their own messages come back to
 * them with the others'. Frame takes the received events in order, then moves the rules and the
 * bot on by the same time step.
 */
#include "BotFighter.h"

#include <optional>

#include "battle/BattleMessageCodec.h"

BotFighter::BotFighter(const TableManager& tables, RealtimeClient& realtime,
                       const std::vector<RealtimeEvent>& events, bool bAIMode, uint64_t nSeed)
    : m_cRealtime(realtime), m_listEvents(events), m_cCore(tables, *this) {
    m_cCore.Seed(nSeed);
    // The uid is read once, here, so the relay client must already have its actor number in the
    // room.
    m_cCore.SetMyUID(realtime.LocalActorNumber());
    m_cCore.SetBattleType(BATTLE_TYPE::RATING);
    m_cCore.SetAIMode(bAIMode);
}

void BotFighter::Announce(ProtoBattleUser user) {
    user.set_nuid(m_cCore.GetMyUID());
    if (m_cCore.GetAIMode()) {
        // Matched with nobody: the game closes its room, announces, and asks for the computer.
        m_cRealtime.CurrentRoom()->SetIsOpen(false);
    }
    m_cCore.Send(user);
    if (m_cCore.GetAIMode()) {
        m_cRealtime.OpPlayComputer();
    }
}

void BotFighter::Frame(float fDelta) {
    // m_nTaken lasts between frames, so each event is handled once: with 5 taken and 7 in the
    // list, this frame handles indexes 5 and 6. The list must only grow. An event that does not
    // decode is passed over.
    for (; m_nTaken < m_listEvents.size(); ++m_nTaken) {
        const RealtimeEvent& event = m_listEvents[m_nTaken];
        BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
        if (std::optional<BattleMessage> message = BattleMessageCodec::Decode(
                event.Code, event.Sender, event.CustomData.data(), event.CustomData.size(), &fault)) {
            m_cCore.Receive(std::move(*message));
        }
    }
    m_cCore.Dispatch();
    m_cCore.Update(fDelta);
    m_cBot.OnUpdate(m_cCore.GetPlayer(), fDelta);
}

void BotFighter::Send(const BattleMessageBody& body) {
    const std::string bytes = BattleMessageCodec::Encode(body);
    RaiseEventOptions options;
    options.Receivers = ReceiverGroup::All;
    options.CachingOption = EventCaching::AddToRoomCache;
    m_cRealtime.OpRaiseEvent(static_cast<uint8_t>(BattleMessageCodec::CodeOf(body)),
                             std::vector<uint8_t>(bytes.begin(), bytes.end()), options, SendOptions{});
}
