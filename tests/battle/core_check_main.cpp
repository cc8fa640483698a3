// `sparkduel-core-check TABLE_FOLDER`: the core library on its own, linked with nothing of the game,
// loads a table folder into a table set of its own, prints what it holds, and plays whole battles
// on the rules alone: one against the computer and one between two players, each replayed from
// its messages. Exits 0 only when every table loaded and every battle ended by the rules, refused
// nothing and replayed to the same end.
#include <iostream>
#include <string>

#include "battle/BattleSimulator.h"
#include "tables/TableManager.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sparkduel-core-check TABLE_FOLDER\n";
        return 2;
    }
    TableManager tables;
    if (!tables.Load(argv[1], LANGUAGE_TYPE::KOR)) {
        return 1;
    }
    for (const std::string& line : tables.Summary()) {
        std::cout << line << "\n";
    }
    int status = 0;
    for (const bool friendly : {false, true}) {
        BattleSimulator simulator(tables, 7);
        simulator.SetFriend(friendly);
        simulator.SetReplay(true);
        const BattleSimulator::Result result = simulator.Play();
        const bool sound = result.m_eResult != BATTLE_RESULT::NONE && result.m_listBreak.empty() &&
                           result.m_nRefused == 0 && result.m_listReplayDiff.empty();
        std::cout << (friendly ? "a battle between two players" : "a battle against the computer") << ": "
                  << result.m_fBattleClock << " s, " << (sound ? "ended by the rules" : "broken") << "\n";
        status = sound ? status : 1;
    }
    return status;
}
