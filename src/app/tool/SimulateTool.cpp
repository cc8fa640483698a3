// `sparkduel-tool simulate`: plays whole battles headless on the battle rules, against the computer
// opponent or between two bots, and reports their lengths, the character win rates, every broken
// rule, every refused message and, with --replay, every end state a replay of the battle's
// messages did not rebuild. Used to balance the content and to catch rule faults across many
// battles.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleSimulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"
#include "tool/ToolRegistry.h"

namespace {

using Json = nlohmann::ordered_json;

const char* kUsage = "usage: sparkduel-tool simulate --battles N [--seed S] [--friend] [--replay] [--json]\n";

// The values that hold when an argument is left out. A run without --seed starts from seed 1, and
// battles stays 0, which ParseOptions refuses.
struct Options {
    int64_t battles = 0;
    uint64_t seed = 1;
    bool json = false;
    bool friendly = false;
    bool replay = false;
};

// Takes the text only if std::stoll used all of it: for "12x" end is 2 but the size is 3, so it is
// refused. Text without a number and numbers too large for long long throw, and the catch turns
// both into nullopt, as a negative value is.
std::optional<int64_t> ParseNumber(const std::string& text) {
    try {
        size_t end = 0;
        const long long value = std::stoll(text, &end);
        if (end == text.size() && value >= 0) {
            return value;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Prints the reason itself before returning nullopt; Simulate then adds the usage text. When an
// option is repeated, the last value counts.
std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    bool haveBattles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // The nested conditional yields the option field itself, not a copy, so the assignment
        // sets the flag that was named.
        if (args[i] == "--json" || args[i] == "--friend" || args[i] == "--replay") {
            (args[i] == "--json"     ? options.json
             : args[i] == "--friend" ? options.friendly
                                     : options.replay) = true;
            continue;
        }
        // The bound on i + 1 keeps the reads of the option's value below inside args.
        if ((args[i] == "--battles" || args[i] == "--seed") && i + 1 < args.size()) {
            const std::optional<int64_t> value = ParseNumber(args[i + 1]);
            if (!value) {
                std::cerr << "sparkduel-tool simulate: " << args[i] << " needs a whole number, not "
                          << args[i + 1] << "\n";
                return std::nullopt;
            }
            if (args[i] == "--battles") {
                options.battles = *value;
                haveBattles = true;
            } else {
                options.seed = static_cast<uint64_t>(*value);
            }
            // Steps over the value, which would otherwise be read as an argument of its own.
            ++i;
            continue;
        }
        std::cerr << "sparkduel-tool simulate: unknown argument " << args[i] << "\n";
        return std::nullopt;
    }
    // Simulate divides by the number of battles played, so at least one is required here.
    if (!haveBattles || options.battles <= 0) {
        std::cerr << "sparkduel-tool simulate: --battles must be a number above 0\n";
        return std::nullopt;
    }
    return options;
}

// Names the result from the player's side; a result other than these three gives "none".
const char* Winner(BATTLE_RESULT eResult) {
    switch (eResult) {
        case BATTLE_RESULT::WIN:
            return "player";
        case BATTLE_RESULT::LOSE:
            return "enemy";
        case BATTLE_RESULT::DRAW:
            return "draw";
        default:
            return "none";
    }
}

// The level is the display level, the same one that decides whether a battle counts for the win
// rates.
Json FighterJson(const BattleSimulator::Fighter& fighter) {
    return Json{{"character", fighter.m_nCharID},
                {"level", fighter.m_nDisplayLevel},
                {"turns", fighter.m_nTurns},
                {"cards", fighter.m_nCards}};
}

// Counts the error lines the battles write; the lines themselves are not kept.
class ErrorCount : public LogSink {
public:
    // The log is handed this object's address, so the object cannot be copied and takes itself off
    // again in its destructor.
    ErrorCount() { Log::AddSink(this); }
    ~ErrorCount() override { Log::RemoveSink(this); }
    ErrorCount(const ErrorCount&) = delete;
    ErrorCount& operator=(const ErrorCount&) = delete;
    void Write(LogLevel level, std::string_view /*message*/) override {
        m_nErrors += level == LogLevel::Error ? 1 : 0;
    }
    int64_t Errors() const { return m_nErrors; }

private:
    int64_t m_nErrors = 0;
};

// Wins and battles of one character against a different one at the same display level, kept
// apart by side: the bot and the computer opponent do not play alike, so a character's rate is
// the mean of its rates on the two sides.
struct Record {
    // Index 0 is the player's side, index 1 the enemy's.
    int64_t wins[2] = {0, 0};
    int64_t battles[2] = {0, 0};

    void Add(int side, bool won) {
        battles[side] += 1;
        wins[side] += won ? 1 : 0;
    }
    // -1 without battles on both sides.
    double Rate() const {
        // A mean of two rates, not of the pooled battles: 6 wins of 10 on one side and 1 of 4 on
        // the other give 0.5 * (0.6 + 0.25) = 0.425, where pooling would give 7 of 14 = 0.5. The
        // check also keeps both divisions away from zero.
        if (battles[0] == 0 || battles[1] == 0) {
            return -1.0;
        }
        return 0.5 * (static_cast<double>(wins[0]) / static_cast<double>(battles[0]) +
                      static_cast<double>(wins[1]) / static_cast<double>(battles[1]));
    }
};

// Returns 2 for bad arguments, 1 for tables that do not load or a battle with a fault, and 0
// otherwise.
int Simulate(const std::vector<std::string>& args) {
    const std::optional<Options> options = ParseOptions(args);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    // The battles' own log lines are counted, not printed: the report is the output.
    Log::SetConsole(false);
    // Created before the tables load, so errors logged while loading count in log_errors too.
    ErrorCount log;
    if (!TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
        // The console was switched off above, so each way out from here on switches it back on.
        Log::SetConsole(true);
        std::cerr << "sparkduel-tool simulate: the tables of "
                  << (Application::assetsPath() / "Table").string() << " do not load\n";
        return 1;
    }
    // One simulator plays the whole run and is given the seed once, not once per battle.
    BattleSimulator simulator(TableManager::Instance(), options->seed);
    simulator.SetFriend(options->friendly);
    simulator.SetReplay(options->replay);

    std::vector<double> clocks;
    std::map<int32_t, Record> records;
    std::map<std::string, int64_t> differing;
    int64_t breaks = 0;
    int64_t refused = 0;
    int64_t replayDiffering = 0;
    // The steady clock does not jump when the system time is changed, so the speed figure holds.
    const auto wallStart = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < options->battles; ++n) {
        const BattleSimulator::Result result = simulator.Play();
        clocks.push_back(result.m_fBattleClock);
        breaks += static_cast<int64_t>(result.m_listBreak.size());
        refused += result.m_nRefused;
        // Counts battles, while differing counts names: a battle whose replay differs in three
        // names adds 1 here and one to each of the three there.
        replayDiffering += result.m_listReplayDiff.empty() ? 0 : 1;
        for (const std::string& name : result.m_listReplayDiff) {
            ++differing[name];
        }
        const auto& p = result.m_cPlayer;
        const auto& e = result.m_cEnemy;
        // A character against itself would add a win and a loss to the same record, and unequal
        // levels would measure the level rather than the character. Draws have no winner to
        // credit.
        if (p.m_nCharID != e.m_nCharID && p.m_nDisplayLevel == e.m_nDisplayLevel &&
            result.m_eResult != BATTLE_RESULT::DRAW) {
            const bool playerWon = result.m_eResult == BATTLE_RESULT::WIN;
            // One battle feeds two records with opposite outcomes: the player's character on side
            // 0, the enemy's on side 1.
            records[p.m_nCharID].Add(0, playerWon);
            records[e.m_nCharID].Add(1, !playerWon);
        }
        if (options->json) {
            // One object per line, with battles numbered from 1. The clock is rounded to
            // hundredths: 83.456 becomes 83.46.
            Json line{{"battle", n + 1},
                      {"winner", Winner(result.m_eResult)},
                      {"battle_clock", std::round(result.m_fBattleClock * 100.0) / 100.0},
                      {"rating_class", result.m_nClass},
                      {"player", FighterJson(p)},
                      {"enemy", FighterJson(e)},
                      {"invariant_breaks", result.m_listBreak},
                      {"refused", result.m_nRefused}};
            // Without --replay the key is left out, so an empty list means that a replay ran and
            // matched.
            if (options->replay) {
                line["replay_differs_in"] = result.m_listReplayDiff;
            }
            std::cout << line.dump() << "\n";
        } else {
            // In text mode a battle without broken rules or replay differences prints nothing.
            for (const std::string& what : result.m_listBreak) {
                std::cout << "battle " << n + 1 << ": " << what << "\n";
            }
            for (const std::string& name : result.m_listReplayDiff) {
                std::cout << "battle " << n + 1 << ": the replay ends with another " << name << "\n";
            }
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    double total = 0.0;
    for (double clock : clocks) {
        total += clock;
    }
    const double mean = total / static_cast<double>(clocks.size());
    double squares = 0.0;
    for (double clock : clocks) {
        squares += (clock - mean) * (clock - mean);
    }
    // The standard deviation over the whole run, divided by the count itself: clocks of 60 and 80
    // have mean 70 and squares of 200, so the spread is sqrt(100) = 10.
    const double spread = std::sqrt(squares / static_cast<double>(clocks.size()));
    // Starts as an empty object, so a run without any rate prints {} and not null.
    Json rates = Json::object();
    for (const auto& [id, record] : records) {
        // Rate gives -1 for a character that has not fought on both sides; it is left out rather
        // than shown with half a rate.
        if (const double rate = record.Rate(); rate >= 0.0) {
            rates[std::to_string(id)] = std::round(1000.0 * rate) / 1000.0;
        }
    }
    // These figures come from the unrounded clocks. The speed is the sum of the battle clocks over
    // the real time, or 0 when no real time was measured.
    Json summary{{"summary", true},
                 {"battles", options->battles},
                 {"mean_battle_clock", std::round(mean * 100.0) / 100.0},
                 {"spread_battle_clock", std::round(spread * 100.0) / 100.0},
                 {"win_rate_at_equal_level", rates},
                 {"sim_seconds_per_wall_second", wall > 0.0 ? std::round(total / wall) : 0.0},
                 {"log_errors", log.Errors()},
                 {"invariant_breaks", breaks},
                 {"refused_messages", refused}};
    if (options->replay) {
        summary["replay_differing_end_states"] = replayDiffering;
        summary["replay_differing_numbers"] = differing;
    }
    // With --json the summary stays on one line like the battles before it, so the output can be
    // read line by line.
    if (options->json) {
        std::cout << summary.dump() << "\n";
    } else {
        std::cout << summary.dump(2) << "\n";
    }
    Log::SetConsole(true);
    // Logged errors appear in the summary but do not change the exit code.
    return breaks == 0 && refused == 0 && replayDiffering == 0 ? 0 : 1;
}

// Constructed during static initialisation, which puts the command in the registry without a call
// from elsewhere.
const ToolRegistry::Entry kEntry(
    "simulate",
    "      sparkduel-tool simulate --battles N [--seed S] [--friend] [--replay] [--json]\n"
    "      plays N battles headless against the computer opponent (--friend: between two\n"
    "      bots); --replay plays each again from the messages it carried, as a rejoin does,\n"
    "      and reports the end states that differ; exits 1 on any broken rule, refused\n"
    "      message or differing replay\n",
    Simulate);

}  // namespace
