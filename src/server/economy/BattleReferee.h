#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "battle/BattleComputer.h"
#include "battle/BattleMessage.h"
#include "platform/engine/RandomSource.h"
#include "server/economy/BattleReplica.h"
#include "server/relay/Relay.h"

class EconomyService;
class LogSummary;
class TableManager;

// The host's referee of battles. Every room in which a fighter is announced gets a BattleReplica, which
// sees each message before the relay sends it on: what the rules could not have produced then is
// not relayed (the sender is answered EVENT_REFUSED), and a member with `refusedToLose` refused
// messages gives up, as do members that leave for good during the fight (the host raises the
// give-up in their name, so both clients end the battle as for one of theirs). When the replica's
// fight ends the economy settles every member of the battle once, by the replica's result; a
// client's ProtoBattleResult is only a proposal, refused (and logged with the replica's state) when
// it differs. A player's fighter must be the one its stored record makes (BattleFighter): its
// announcement, and every battle message of the room after it, waits until the record is read, and
// is then judged and relayed in the order raised (cached, to every member, as the game raises its
// battle messages); a fighter that differs is logged once with what differs and goes to nobody, so
// the battle does not start. In a rating battle nobody came to, the host plays the computer
// opponent (a BattleComputer per room, asked for with PlayComputer) under an actor number of its
// own: it is fed every message the room relays, in the relay's order, given frames of the host's
// time (Tick), and what it sends is judged like a member's and raised in the room; its fighter is
// held to the rules only. The tutorial, which the client plays against a copy of its own fighter and
// which no record names, is not refereed.
class BattleReferee : public Relay::Observer {
public:
    struct Settings {
        // Refused battle messages after which a member loses the battle.
        int32_t refusedToLose = 8;
    };

    // `log` sums the lines a client can cause at will; the host flushes it.
    BattleReferee(EconomyService& economy, Relay& relay, const TableManager& tables, LogSummary& log,
                  Settings settings);

    Verdict Vet(const Room& room, int32_t sender, uint32_t code, const std::string& content) override;
    std::string OnComputer(const Room& room, int32_t actor) override;
    void OnLeft(const Room& room, int32_t actor) override;
    void OnRoomGone(const Room& room) override;

    // Plays the computers: each gets the time since its last frame, in frames of at most kFrameSeconds.
    void Tick(int64_t nowMillis);
    // The rooms whose computer plays now.
    size_t Computers() const;

    // A computer's frames: its decisions and its normal attacks wait at most this long.
    static constexpr float kFrameSeconds = 1.0f / 30.0f;

private:
    // A member's stored fighter, once asked for.
    struct Stored {
        bool read = false;
        std::optional<ProtoBattleUser> fighter;  // none once read: the record could not be read
    };
    // A message that waits for a stored fighter, with its event as raised and who raised it.
    struct Held {
        BattleMessage message;
        uint32_t code = 0;
        std::string content;
        Relay::Raiser raiser;
    };
    struct Battle {
        uint64_t serial = 0;                      // tells a read's answer this battle from a later one
        std::unique_ptr<BattleReplica> replica;   // null once the room is known not to be refereed
        std::map<int32_t, std::string> fighters;  // actor → account, every member that raised
        std::map<int32_t, int32_t> refused;       // by actor
        bool settled = false;
        std::map<int32_t, Stored> stored;          // by actor
        std::deque<Held> held;                     // in the order raised
        std::unique_ptr<BattleComputer> computer;  // the host's computer opponent, asked for
        int64_t computerMillis = 0;                // the host's time of its last frame
    };

    Battle* Find(const Room& room, bool create);
    // What becomes of one message, raised now or held until now; HOLD when it waits for the stored
    // fighter of `*read` (to be asked for once the message is held).
    Verdict Judge(const Room& room, Battle& battle, const BattleMessage& message,
                  std::optional<int32_t>* read);
    // An announced fighter against the member's stored one; why it is refused, or empty.
    std::string CheckFighter(const Room& room, Battle& battle, const ProtoBattleUser& user, int32_t sender);
    // Asks for the stored record of `actor`'s account; its answer releases what waited for it.
    void ReadFighter(const Room& room, Battle& battle, int32_t actor);
    // Judges and relays the held messages, in order, until one waits again.
    void Release(const Room& room, Battle& battle);
    // A refused message of `sender` counted; on the last one it allowed, the sender gives up.
    void CountRefusal(const Room& room, Battle& battle, int32_t sender);
    // Checks a client's result against the replica's; why it is refused, or empty.
    std::string Propose(const Room& room, Battle& battle, const BattleMessage& message);
    // The host raises a give-up in `actor`'s name and applies it to the replica.
    void GiveUp(const Room& room, Battle& battle, int32_t actor, const std::string& why);
    // Settles every fighter once the replica's fight is over.
    void SettleIfOver(const Room& room, Battle& battle);
    // A message the room relays now: the computer, if any, takes it in like a member.
    static void Relayed(Battle& battle, const BattleMessage& message);
    // Judges what the computer sent in its last frame and raises it in the room, behind what waits.
    void RaiseComputer(const Room& room, Battle& battle);

    EconomyService& m_cEconomy;
    Relay& m_cRelay;
    const TableManager& m_cTables;
    LogSummary& m_cLog;
    Settings m_cSettings;
    std::unordered_map<const Room*, Battle> m_dicBattles;
    uint64_t m_nSerial = 0;
    RandomSource m_cRandom;  // seeds the computers' play
    int64_t m_nLastTickMillis = 0;
};
