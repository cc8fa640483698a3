#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleBot.h"
#include "frame/GameEnums.h"
#include "net/LoopbackRoom.h"

// Plays whole battles headless through the game's real path: the messages go out to a room in
// this process and come back through the dispatch passes, the local fighter is played by a bot
// and the opponent by the computer opponent. Frames are of fixed game time, so a seed gives the
// same battles at any speed. Every frame checks the rules' invariants.
class BattleSimulator {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    // A battle that has not ended after this much game time counts as broken.
    static constexpr double kMaxGameTime = 1800.0;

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
    };

    // Characters, deck, levels and rating class are drawn from the shared random generator.
    Result Play();
    // The next battle's set-up: both fighters announced in a fresh room.
    void Begin();
    // One frame, with the invariants checked; false once the battle is over.
    bool Step();
    // One frame of the battle (also what the frame benchmark measures).
    void Frame();

    // The local user of the next battle, drawn at random.
    static ProtoBattleUser MakeUser(int32_t nUID);

private:
    void CheckInvariants(Result& result);
    void AddBreak(Result& result, const std::string& what);
    Fighter Describe(const Player& fighter) const;

    LoopbackRoom m_cRoom;
    BattleBot m_cBot;
    bool m_bStarted = false;
    Result m_cResult;
};
