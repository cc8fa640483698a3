/*
 * Runs whole battles between bots through a relay room and the services host, for the server
 * tests. A test signs players in with Join, puts them in a room with Meet and calls StartBattle,
 * which opens the battle for each, stores the drawn decks and lets the bots announce themselves.
 * After that the Play methods advance everything frame by frame on the calling thread, servicing
 * the connections, stepping the bots and draining the main thread's queue. The outcome is read
 * from the bots, from the stored player records or from the log.
 */
#include "BattleRoomFixture.h"

#include <chrono>
#include <thread>

#include "LogLines.h"
#include "battle/BattleMessageCodec.h"
#include "battle/BattleSimulator.h"
#include "economy/BattleFighter.h"
#include "platform/engine/MainThread.h"

namespace sv = sparkduel::services;

namespace {

// The step handed to the bots is the simulator's own, and the loops below turn seconds into frame
// counts with it.
constexpr float kFrame = static_cast<float>(BattleSimulator::kFrameTime);
// A battle that runs longer is broken; the seeds the tests use end far sooner.
constexpr double kLongestBattle = 900.0;

}  // namespace

sv::PlayerOperation BattleRoomFixture::BeginBattle(const std::string& room, BATTLE_TYPE type, bool ai) {
    sv::PlayerOperation op;
    op.mutable_begin_battle()->set_room_name(room);
    op.mutable_begin_battle()->set_battle_type(static_cast<int32_t>(type));
    op.mutable_begin_battle()->set_ai_mode(ai);
    return op;
}

sv::PlayerOperation BattleRoomFixture::EndBattle() {
    sv::PlayerOperation op;
    // The message has no fields to fill; taking its mutable pointer is what marks it as present.
    op.mutable_end_battle();
    return op;
}

BattleRoomFixture::Fighter BattleRoomFixture::Join(const std::string& name) {
    // The bot stays null until MakeBot. PlayUntil allows for that, but PlayToTheEnd, PlayFor and
    // PlayPaced need it set.
    Fighter fighter{SignedIn(name), {}, nullptr};
    fighter.client = ClientOf(*fighter.player);
    ConnectRelay(*fighter.player);
    return fighter;
}

// Without a `second` the first player stays alone in the room, as a battle against the AI needs. A
// failed ASSERT leaves only this method, so the calling test goes on unless it checks for a fatal
// failure.
void BattleRoomFixture::Meet(const std::string& room, Fighter& first, Fighter* second) {
    EnterRoomParams params;
    params.RoomName = room;
    params.RoomOptions.MaxPlayers = 2;
    params.RoomOptions.PlayerTtl = 60000;
    ASSERT_EQ(0, Await(*first.player, RealtimeOperation::CreateRoom,
                       [&] { return first.player->realtime->OpCreateRoom(params); }));
    if (second) {
        ASSERT_EQ(0, Await(*second->player, RealtimeOperation::JoinRoom,
                           [&] { return second->player->realtime->OpJoinRoom(params); }));
    }
}

void BattleRoomFixture::StartBattle(const std::string& room, BATTLE_TYPE type,
                                    const std::vector<Fighter*>& fighters, uint64_t seed) {
    // The number of fighters picks the mode: one means a battle against the AI, two a battle
    // between players.
    const bool ai = fighters.size() == 1;
    BattleSimulator draw(tables(), seed);
    for (Fighter* fighter : fighters) {
        const sv::Response begun = Operate(fighter->client, BeginBattle(room, type, ai));
        ASSERT_EQ(sv::OK, begun.return_code()) << begun.debug_message();
        MakeBot(*fighter, ai, seed);
    }
    std::vector<ProtoBattleUser> users;
    for (Fighter* fighter : fighters) {
        users.push_back(StoreFighter(*fighter, draw.MakeUser(fighter->actor())));
    }
    // Announcing comes last, in a loop of its own: by then every fighter has a bot and a stored
    // deck, so none announces itself to an opponent that is not ready. users[i] belongs to
    // fighters[i].
    for (size_t i = 0; i < fighters.size(); ++i) {
        fighters[i]->bot->Announce(users[i]);
    }
}

// Writes the drawn character, deck and levels into the player's stored record, then builds the
// user from the record read back. What the bot announces thus agrees with what the host can look
// up.
ProtoBattleUser BattleRoomFixture::StoreFighter(Fighter& fighter, const ProtoBattleUser& drawn) {
    // Kept untouched, so that only the fields altered in `record` are written to the store.
    const PlayerRecord before = Record(fighter.client);
    PlayerRecord record = before;
    record.m_nCharID = drawn.ncharid();
    record.m_dicChar[drawn.ncharid()].m_nLevel = drawn.ncharlevel();
    record.m_nCardDeckId = 0;
    record.m_listCardDeck[0].assign(drawn.listcardid().begin(), drawn.listcardid().end());
    for (int i = 0; i < drawn.listcardid_size(); ++i) {
        // Ids and levels are parallel lists. Levels are kept by card id, so a card drawn twice
        // ends with the level of its last place.
        record.m_dicCard[drawn.listcardid(i)].m_nLevel = drawn.listcardlevel(i);
    }
    StoreDocument(fighter.client.UserPath(), record.Changes(before));
    ProtoBattleUser user = BattleFighter::Of(Record(fighter.client), tables());
    // The id and the shop's random indices are taken from the draw, replacing whatever the record
    // gave.
    user.set_nuid(drawn.nuid());
    *user.mutable_listshoprandomindex() = drawn.listshoprandomindex();
    return user;
}

void BattleRoomFixture::MakeBot(Fighter& fighter, bool ai, uint64_t seed) {
    // The actor number sets the bots' seeds apart while keeping them repeatable: seed 100 gives
    // 101 to actor 1 and 102 to actor 2.
    fighter.bot = std::make_unique<BotFighter>(tables(), *fighter.player->realtime, fighter.player->events,
                                               ai, seed + static_cast<uint64_t>(fighter.actor()));
}

// The bound is counted in battle frames, not in real time. `done` is asked before each frame and
// once more after the last, so a condition met by the final frame still counts.
bool BattleRoomFixture::PlayUntil(const std::function<bool()>& done, const std::vector<Fighter*>& fighters) {
    const auto frames = static_cast<int64_t>(kLongestBattle / kFrame);
    for (int64_t i = 0; i < frames; ++i) {
        if (done()) {
            return true;
        }
        for (Fighter* fighter : fighters) {
            fighter->player->Service();
            if (fighter->bot) {
                fighter->bot->Frame(kFrame);
            }
        }
        MainThread::Drain();
        // A frame or so of the host's round trip, as a game at 60 frames a second sees it.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
}

bool BattleRoomFixture::PlayToTheEnd(const std::vector<Fighter*>& fighters) {
    return PlayUntil(
        [&] {
            for (const Fighter* fighter : fighters) {
                // A mismatch ends the wait too, so true does not mean that every bot has a result;
                // the test has to check that itself.
                if (fighter->bot->Result() == BATTLE_RESULT::NONE && !fighter->bot->Mismatch()) {
                    return false;
                }
            }
            return true;
        },
        fighters);
}

bool BattleRoomFixture::PlayFor(float seconds, const std::vector<Fighter*>& fighters) {
    // Only the first fighter's clock is watched; the others may be somewhat before or behind it.
    return PlayUntil([&] { return fighters.front()->bot->Core().GetBattleTime() >= seconds; }, fighters);
}

void BattleRoomFixture::PlayPaced(float seconds, const std::vector<Fighter*>& fighters) {
    const auto start = std::chrono::steady_clock::now();
    const auto frames = static_cast<int64_t>(seconds / kFrame);
    for (int64_t i = 0; i < frames; ++i) {
        for (Fighter* fighter : fighters) {
            fighter->player->Service();
            fighter->bot->Frame(kFrame);
        }
        MainThread::Drain();
        // Each deadline is reckoned from the start, not from the frame before, so lateness does
        // not add up: the tenth frame is due at ten frame times, and a late one is followed at
        // once by the next.
        std::this_thread::sleep_until(start +
                                      std::chrono::duration<double>(static_cast<double>(i + 1) * kFrame));
    }
}

void BattleRoomFixture::RaiseMessage(Fighter& fighter, const BattleMessageBody& body) {
    const std::string bytes = BattleMessageCodec::Encode(body);
    // Sent over the fighter's own connection, past its bot, so a test can raise what the bot would
    // not. The check covers only the sending; whether the host accepted the message shows
    // elsewhere, as in Refusals.
    ASSERT_TRUE(fighter.player->realtime->OpRaiseEvent(static_cast<uint8_t>(BattleMessageCodec::CodeOf(body)),
                                                       std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                       ToAllCached(), SendOptions{}));
}

bool BattleRoomFixture::Settled(Fighter& fighter, const std::vector<Fighter*>& fighters) {
    // The stored record is read anew each frame while the battle goes on, since the result appears
    // there only once the host has written it.
    return PlayUntil([&] { return Record(fighter.client).m_cBattle.m_eResult != BATTLE_RESULT::NONE; },
                     fighters);
}

size_t BattleRoomFixture::Refusals() const {
    // Refusals with any other code than -14 are not counted.
    return CountLines(log, "Battle message dropped") + CountLines(log, "refused (-14)");
}
