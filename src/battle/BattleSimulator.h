#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleMessage.h"
#include "frame/GameEnums.h"
#include "platform/engine/RandomSource.h"

class BattleComputer;
class BattleCore;
class Player;
class TableManager;

// Plays whole battles headless on the rules alone: each client is a `BattleCore` played by a
// `BattleBot` (against the computer, a `BattleComputer` plays the other fighter), and a relay
// inside the simulator returns every message to every client in one order, a frame later. Frames
// are of fixed game time, so a seed gives the same battles at any speed. Every frame checks the
// rules' invariants; a battle can be replayed afterwards from the relayed messages, as a rejoin
// rebuilds it, and its end state compared.
class BattleSimulator {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    // A battle that has not ended after this much game time counts as broken.
    static constexpr double kMaxGameTime = 1800.0;

    using State = std::vector<std::pair<std::string, std::string>>;

    struct Fighter {
        int32_t m_nCharID = 0;
        // The level shown to the player: stored level + 2 × rarity.
        int32_t m_nDisplayLevel = 0;
        int32_t m_nTurns = 0;
        int32_t m_nCards = 0;
    };
    struct Result {
        BATTLE_RESULT m_eResult = BATTLE_RESULT::NONE;
        float m_fBattleClock = 0.0f;
        int32_t m_nClass = 0;
        Fighter m_cPlayer;
        Fighter m_cEnemy;
        std::vector<std::string> m_listBreak;
        // Messages the clients refused: an honest battle has none.
        int32_t m_nRefused = 0;
        // With the replay on: the named numbers in which a replay of the battle's messages (and,
        // between two players, the other client) ended differently.
        std::vector<std::string> m_listReplayDiff;
    };

    BattleSimulator(const TableManager& tables, uint64_t nSeed);
    ~BattleSimulator();
    BattleSimulator(const BattleSimulator&) = delete;
    BattleSimulator& operator=(const BattleSimulator&) = delete;

    // Between two players, each played by a bot, instead of against the computer.
    void SetFriend(bool bFriend) { m_bFriend = bFriend; }
    // Each battle is played a second time from the messages the first one carried.
    void SetReplay(bool bReplay) { m_bReplay = bReplay; }

    // Characters, deck, levels and rating class are drawn from the simulator's random stream.
    Result Play();
    // The next battle's set-up: both fighters announced.
    void Begin();
    // One frame, with the invariants checked; false once the battle is over.
    bool Step();
    // One frame of the battle (also what the frame benchmark measures).
    void Frame();

    // A message some client raised now: the relay returns it with this frame's others, next frame.
    void Inject(BattleMessage message) { m_listInFlight.push_back(std::move(message)); }

    // The first client's battle, and the second's between two players.
    const BattleCore& GetCore(size_t nClient = 0) const;
    // Every message the relay returned, in its order, with its sender.
    const std::vector<BattleMessage>& GetRelayed() const { return m_listRelayed; }
    // The end state of a client of `nUID` that rejoins and replays `listMessage`.
    static State Replay(const TableManager& tables, const std::vector<BattleMessage>& listMessage,
                        int32_t nUID, bool bAIMode);
    // The names of the numbers in which two states differ.
    static std::vector<std::string> Differences(const State& a, const State& b);

    // A user of the next battle, drawn at random.
    ProtoBattleUser MakeUser(int32_t nUID);

private:
    class Client;

    void CheckInvariants(Result& result);
    static void AddBreak(Result& result, const std::string& what);
    Fighter Describe(const Player& fighter) const;
    bool Settled() const;

    const TableManager& m_cTables;
    RandomSource m_cRandom;
    bool m_bFriend = false;
    bool m_bReplay = false;
    std::array<std::unique_ptr<Client>, 2> m_arrClient;
    size_t m_nClients = 1;
    std::unique_ptr<BattleComputer> m_pComputer;  // against the computer
    std::vector<BattleMessage> m_listInFlight;
    std::vector<BattleMessage> m_listRelayed;
    bool m_bStarted = false;
    Result m_cResult;
};
