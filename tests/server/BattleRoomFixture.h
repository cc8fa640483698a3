#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BotFighter.h"
#include "EconomyFixture.h"
#include "battle/BattleMessage.h"
#include "services.pb.h"

// Battles through a real host: players that sign in, meet in a room, begin the battle with the
// economy and play it with a BotFighter each, frame by frame, as two games would.
class BattleRoomFixture : public EconomyFixture {
protected:
    // A signed-in player with its relay connected and its document made.
    struct Fighter {
        std::unique_ptr<Player> player;
        Client client;
        std::unique_ptr<BotFighter> bot;
        int32_t actor() const { return player->realtime->LocalActorNumber(); }
    };

    static sparkduel::services::PlayerOperation BeginBattle(const std::string& room, BATTLE_TYPE type,
                                                            bool ai);
    static sparkduel::services::PlayerOperation EndBattle();

    Fighter Join(const std::string& name);
    // `first` makes the room, `second` (when given) joins it.
    void Meet(const std::string& room, Fighter& first, Fighter* second);
    // Each fighter begins the battle of `room` with the host and announces a fighter drawn from
    // `seed`; a lone fighter plays against the computer.
    void StartBattle(const std::string& room, BATTLE_TYPE type, const std::vector<Fighter*>& fighters,
                     uint64_t seed);
    // Makes the player's stored document hold `drawn`'s character, deck and levels; the fighter the
    // game would announce from it, with `drawn`'s actor number and shop draw.
    ProtoBattleUser StoreFighter(Fighter& fighter, const ProtoBattleUser& drawn);
    // The fighter's game, against the computer when `ai`.
    void MakeBot(Fighter& fighter, bool ai, uint64_t seed);
    // Plays frames of game time until `done` holds; false when the battle runs past its longest.
    bool PlayUntil(const std::function<bool()>& done, const std::vector<Fighter*>& fighters);
    // Until every fighter's battle has settled.
    bool PlayToTheEnd(const std::vector<Fighter*>& fighters);
    // Until the fight has run for `seconds` of battle time on the first fighter.
    bool PlayFor(float seconds, const std::vector<Fighter*>& fighters);
    // Plays `seconds` of frames at the wall clock's pace, as a game plays against the host's computer
    // (which plays on the host's time; the other plays run the games' clocks far faster).
    void PlayPaced(float seconds, const std::vector<Fighter*>& fighters);
    // A message of the fighter's own making, raised as the game raises its battle messages.
    void RaiseMessage(Fighter& fighter, const BattleMessageBody& body);

    // Waits until the fighter's stored battle has a result.
    bool Settled(Fighter& fighter, const std::vector<Fighter*>& fighters);
    // The lines the host and the clients logged for refused battle messages.
    size_t Refusals() const;
};
