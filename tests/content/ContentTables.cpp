/*
 * Reads the JSON tables from disk and turns them into what the content tests check. Tables() loads
 * the files once, on first use; Rows(), the cached maps and the id sets draw on that copy, and
 * Int, Num and Str read single fields from a row. A missing file, a missing key or a wrong field
 * type throws, while ParseReward reports a malformed entry in its error text. The remaining
 * helpers count reward entries and measure text.
 */
#include "content/ContentTables.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef SPARKDUEL_CONTENT_DIR
#define SPARKDUEL_CONTENT_DIR "content/tables"
#endif

namespace content {
namespace {

const char* const kTableNames[] = {"Text",    "NickName", "Card",         "Character", "Skill",
                                   "LevelUP", "Shop",     "BattleResult", "AI",        "AICard"};

std::string ContentDir() {
    // The environment variable wins over the path built in, and it counts as set even when empty.
    if (const char* dir = std::getenv("SPARKDUEL_CONTENT_DIR")) {
        return dir;
    }
    return SPARKDUEL_CONTENT_DIR;
}

Table LoadTable(const std::string& name) {
    const std::string path = ContentDir() + "/" + name + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    Json root = Json::parse(text.str());
    if (!root.is_array()) {
        throw std::runtime_error(path + " is not a JSON array");
    }
    Table table{name, {}};
    for (auto& row : root) {
        if (!row.is_object()) {
            throw std::runtime_error(path + " has a row that is not an object");
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace

const std::map<std::string, Table>& Tables() {
    // If a table fails to load, the exception leaves the static unset and the next call tries the
    // files again.
    static const std::map<std::string, Table> tables = [] {
        std::map<std::string, Table> all;
        for (const char* name : kTableNames) {
            all.emplace(name, LoadTable(name));
        }
        return all;
    }();
    return tables;
}

const std::vector<Json>& Rows(const std::string& name) {
    return Tables().at(name).rows;
}

Json ArrayValue(const Json& value) {
    if (value.is_array()) {
        return value;
    }
    if (value.is_string()) {
        // Parsing without exceptions yields a discarded value on bad text; that is not an array,
        // so it ends in the throw below with the text shown.
        Json parsed = Json::parse(value.get<std::string>(), nullptr, false);
        if (parsed.is_array()) {
            return parsed;
        }
    }
    throw std::runtime_error("not an array value: " + value.dump());
}

int32_t Int(const Json& row, const char* key) {
    const Json& v = row.at(key);
    // A number written as 3.0 is refused here, though Num takes both 3 and 3.0.
    if (!v.is_number_integer()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer in " + row.dump());
    }
    return v.get<int32_t>();
}

float Num(const Json& row, const char* key) {
    const Json& v = row.at(key);
    if (!v.is_number()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a number in " + row.dump());
    }
    return v.get<float>();
}

std::string Str(const Json& row, const char* key) {
    const Json& v = row.at(key);
    if (!v.is_string()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a text in " + row.dump());
    }
    return v.get<std::string>();
}

// Walks the flat array from one type text to the next: type, a value for the puzzle types, min,
// max, then a rate for random entries. ["gold", 100, 200, "puzzle_rarity_random", 2, 1, 1, 30]
// moves p from 0 to 3 to 8 and gives two entries. On an error the entries read so far stay in the
// result, so check the error first.
ParsedReward ParseReward(const Json& reward) {
    ParsedReward out;
    const Json items = ArrayValue(reward);
    auto number = [&](size_t i, int32_t& into) {
        if (i >= items.size() || !items[i].is_number_integer()) {
            out.error = "missing number at position " + std::to_string(i + 1) + " of " + items.dump();
            return false;
        }
        into = items[i].get<int32_t>();
        return true;
    };
    size_t p = 0;
    while (p < items.size()) {
        if (!items[p].is_string()) {
            out.error = "no type text at position " + std::to_string(p + 1) + " of " + items.dump();
            return out;
        }
        RewardEntry e;
        e.type = items[p].get<std::string>();
        const bool hasValue = e.type == "char_puzzle_id" || e.type == "card_puzzle_id" ||
                              e.type == "puzzle_rarity" || e.type == "puzzle_rarity_random";
        if (!hasValue && e.type != "gold" && e.type != "crystal") {
            out.error = "unknown reward type \"" + e.type + "\" in " + items.dump();
            return out;
        }
        size_t q = p + 1;
        if (hasValue) {
            if (!number(q, e.value)) {
                return out;
            }
            ++q;
        }
        // The || stops at the first missing number, so the message names that position.
        if (!number(q, e.min) || !number(q + 1, e.max)) {
            return out;
        }
        q += 2;
        if (e.type == "puzzle_rarity_random") {
            if (!number(q, e.rate)) {
                return out;
            }
            ++q;
        }
        out.entries.push_back(e);
        p = q;
    }
    return out;
}

// A gold entry of 100 to 200 plus random entries with rates 30 and 70 gives 1 + 1 = 2, as the
// group counts once however many entries it has. Rates of 30 and 60 give nothing. An entry with
// min and max both 0 adds none.
std::optional<int> FixedRollCount(const std::vector<RewardEntry>& entries) {
    int count = 0;
    int rateSum = 0;
    bool hasGroup = false;
    for (const auto& e : entries) {
        if (e.type == "puzzle_rarity_random") {
            hasGroup = true;
            rateSum += e.rate;
            continue;
        }
        if (e.min > 0) {
            ++count;
        } else if (e.max > 0) {
            return std::nullopt;
        }
    }
    if (hasGroup) {
        if (rateSum != 100) {
            return std::nullopt;
        }
        ++count;
    }
    return count;
}

namespace {

// Decodes one UTF-8 sequence at i and advances i; malformed bytes count as one character each.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of following bytes. EA B0 80 has two: the bits build up from
    // 0xA to 0x2B0 to 0xAC00.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    // A byte that is not a continuation is left unread, so a cut-off sequence does not swallow the
    // next character.
    while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

size_t CharCount(const std::string& utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        NextCodePoint(utf8, i);
        ++n;
    }
    return n;
}

size_t DisplayWidth(const std::string& utf8) {
    size_t w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodePoint(utf8, i);
        // The letter A followed by U+AC00 measures 1 + 2 = 3 cells.
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFF00 && cp <= 0xFF60);
        w += wide ? 2 : 1;
    }
    return w;
}

const std::map<int32_t, TextPair>& Texts() {
    static const std::map<int32_t, TextPair> texts = [] {
        std::map<int32_t, TextPair> all;
        for (const auto& row : Rows("Text")) {
            all[Int(row, "id")] = TextPair{Str(row, "korea"), Str(row, "english")};
        }
        return all;
    }();
    return texts;
}

const std::map<int32_t, std::vector<Json>>& SkillSets() {
    static const std::map<int32_t, std::vector<Json>> sets = [] {
        std::map<int32_t, std::vector<Json>> all;
        for (const auto& row : Rows("Skill")) {
            all[Int(row, "id")].push_back(row);
        }
        return all;
    }();
    return sets;
}

// Repeated ids collapse, so comparing the size with the number of rows reveals them.
std::set<int32_t> CardIds() {
    std::set<int32_t> ids;
    for (const auto& row : Rows("Card")) {
        ids.insert(Int(row, "id"));
    }
    return ids;
}

std::set<int32_t> CharIds() {
    std::set<int32_t> ids;
    for (const auto& row : Rows("Character")) {
        ids.insert(Int(row, "id"));
    }
    return ids;
}

}  // namespace content
