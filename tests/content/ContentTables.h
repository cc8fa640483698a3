#pragma once

// The shipped tables of content/tables, read straight from their JSON so that the content is checked
// by the rules the game applies to it, independently of the loader.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

using Json = nlohmann::json;

// One table file: its rows in file order.
struct Table {
    std::string name;
    std::vector<Json> rows;
};

// All ten tables, loaded once per test program.
const std::map<std::string, Table>& Tables();
const std::vector<Json>& Rows(const std::string& name);

// An array value: a JSON array, or a string that holds the JSON text of an array.
Json ArrayValue(const Json& value);

int32_t Int(const Json& row, const char* key);
float Num(const Json& row, const char* key);
std::string Str(const Json& row, const char* key);

// Ids carry meaning: the thousands digit is the rarity, the ten-thousands digit minus 1 the card type.
constexpr int32_t Rarity(int32_t id) {
    return id / 1000 - 10 * (id / 10000);
}
constexpr int32_t CardType(int32_t id) {
    return id / 10000 - 1;
}

// One entry of a reward text.
struct RewardEntry {
    std::string type;
    int32_t value = 0;  // character id, card id or rarity; 0 for gold and crystals
    int32_t min = 0;
    int32_t max = 0;
    int32_t rate = 0;  // random-group entries only
};

// Parses a reward; an unknown type text or a missing number yields an error message instead.
struct ParsedReward {
    std::vector<RewardEntry> entries;
    std::string error;
};
ParsedReward ParseReward(const Json& reward);

// How many entries a roll of the reward always gives, or nothing when the count depends on the draw
// (an amount range that includes 0, or a random group whose rates do not add up to 100).
std::optional<int> FixedRollCount(const std::vector<RewardEntry>& entries);

// Characters of a UTF-8 text (not bytes).
size_t CharCount(const std::string& utf8);
// Width on screen in half-width cells: Hangul and other wide characters count two.
size_t DisplayWidth(const std::string& utf8);

// Texts by id (tips included), each with its two columns.
struct TextPair {
    std::string korea;
    std::string english;
};
const std::map<int32_t, TextPair>& Texts();

// Skill rows grouped by skill id, each group in table order.
const std::map<int32_t, std::vector<Json>>& SkillSets();

std::set<int32_t> CardIds();
std::set<int32_t> CharIds();

}  // namespace content
