/*
 * Turns a row's flat "reward" array into typed entries and later rolls those entries into concrete
 * rewards. ParseReward walks the array with a moving position, because entries differ in length by
 * type. GachaReward then leaves the parsed list unchanged and builds a new one, using
 * GachaRarityPiece to turn a rarity into a particular character or card. The order of random draws
 * is part of the outcome: reordering them changes what a given seed yields.
 */
#include "tables/TableReward.h"

#include <array>
#include <string_view>
#include <utility>

#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "platform/engine/RandomSource.h"
#include "tables/TableManager.h"
#include "tables/TableRow.h"

namespace {

constexpr std::string_view kKey = "reward";

constexpr std::array<std::pair<std::string_view, REWARD_TYPE>, 6> kTypeNames = {{
    {"char_puzzle_id", REWARD_TYPE::CHAR_PUZZLE_ID},
    {"card_puzzle_id", REWARD_TYPE::CARD_PUZZLE_ID},
    {"puzzle_rarity", REWARD_TYPE::PUZZLE_RARITY},
    {"puzzle_rarity_random", REWARD_TYPE::PUZZLE_RARITY_RANDOM},
    {"gold", REWARD_TYPE::GOLD},
    {"crystal", REWARD_TYPE::CRYSTAL},
}};

// The type of the entry starting at position p; an unknown text logs and reads as type 0.
REWARD_TYPE ReadType(const nlohmann::json& element, size_t p) {
    // An element that is not a string is dumped to text, so a number in the type's place takes the
    // unknown-type path below instead of throwing.
    std::string text = element.is_string() ? element.get<std::string>() : element.dump();
    for (const auto& [name, type] : kTypeNames) {
        if (text == name) {
            return type;
        }
    }
    // The logged index is the 1-based position in the flat array, not the number of the entry.
    Log::Error(UtilityClass::StrFormat("reward error(Index: {0})", static_cast<int64_t>(p + 1)));
    return REWARD_TYPE::CHAR_PUZZLE_ID;
}

bool IsCurrency(REWARD_TYPE type) {
    return type == REWARD_TYPE::GOLD || type == REWARD_TYPE::CRYSTAL;
}

}  // namespace

// ["gold",100,200,"card_puzzle_id",12,1,3] is read as gold with min 100 and max 200, which moves p
// to 3, then card 12 with min 1 and max 3, which moves p to 7 and ends the loop.
void TableReward::ParseReward(const TableRow& row) {
    m_listRewardInfo.clear();
    nlohmann::json array = row.Array(kKey);
    size_t p = 0;
    while (p < array.size()) {
        TableRewardInfo entry;
        entry.m_eRewardType = ReadType(array[p], p);
        size_t q = p + 1;
        // Currencies have no id element, so their range follows the type directly; other types
        // hold an id or rarity first.
        if (!IsCurrency(entry.m_eRewardType)) {
            entry.m_nValue = row.IntElement(array, q, kKey);
            q = p + 2;
        }
        entry.m_nMin = row.IntElement(array, q, kKey);
        entry.m_nMax = row.IntElement(array, q + 1, kKey);
        if (entry.m_eRewardType == REWARD_TYPE::PUZZLE_RARITY_RANDOM) {
            entry.m_nRate = row.IntElement(array, q + 2, kKey);
            p = q + 3;
        } else {
            p = q + 2;
        }
        m_listRewardInfo.push_back(entry);
    }
    // A sum of 0 is accepted because a row may have no random group. Other sums than 100 are only
    // logged, and the entries stay.
    int64_t rateSum = 0;
    for (const TableRewardInfo& entry : m_listRewardInfo) {
        if (entry.m_eRewardType == REWARD_TYPE::PUZZLE_RARITY_RANDOM) {
            rateSum += entry.m_nRate;
        }
    }
    if (rateSum != 0 && rateSum != 100) {
        Log::Error("reward error(nRandomRate)");
    }
}

std::vector<TableRewardInfo> TableReward::GachaReward(const TableManager& tables,
                                                      RandomSource& random) const {
    std::vector<TableRewardInfo> result;
    // Drawn even when there is no random group, so each call uses up this number first.
    int32_t r = random.Range(0, 100);
    int64_t sum = 0;
    for (const TableRewardInfo& entry : m_listRewardInfo) {
        if (entry.m_eRewardType != REWARD_TYPE::PUZZLE_RARITY_RANDOM) {
            continue;
        }
        sum += entry.m_nRate;
        // Running totals split 0 to 99 into bands: with rates 30 and 70, r = 29 picks the first
        // entry and r = 30 the second.
        if (r < sum) {
            if (auto piece = GachaRarityPiece(entry, tables, random)) {
                result.push_back(*piece);
            }
            break;
        }
    }
    for (const TableRewardInfo& entry : m_listRewardInfo) {
        TableRewardInfo rolled;
        switch (entry.m_eRewardType) {
            case REWARD_TYPE::PUZZLE_RARITY_RANDOM:
                // Inside the switch, continue moves on to the next entry of the loop and so skips
                // the push below; the random group was settled above.
                continue;
            case REWARD_TYPE::PUZZLE_RARITY: {
                auto piece = GachaRarityPiece(entry, tables, random);
                if (!piece) {
                    continue;
                }
                rolled = *piece;
                break;
            }
            default:
                rolled.m_eRewardType = entry.m_eRewardType;
                rolled.m_nValue = entry.m_nValue;
                rolled.m_nMin = rolled.m_nMax = entry.m_nRandomMinMax(random);
                break;
        }
        if (rolled.m_nMax > 0) {
            result.push_back(rolled);
        }
    }
    return result;
}

std::optional<TableRewardInfo> TableReward::GachaRarityPiece(const TableRewardInfo& entry,
                                                             const TableManager& tables,
                                                             RandomSource& random) {
    TableRewardInfo piece;
    RARITY_TYPE rarity = static_cast<RARITY_TYPE>(entry.m_nValue);
    // 20 of the 100 values, 0 to 19, give a character piece and the other 80 a card piece.
    if (random.Range(0, 100) < 20) {
        piece.m_eRewardType = REWARD_TYPE::CHAR_PUZZLE_ID;
        piece.m_nValue = tables.GachaChar(rarity, random);
    } else {
        piece.m_eRewardType = REWARD_TYPE::CARD_PUZZLE_ID;
        piece.m_nValue = tables.GachaCard(rarity, random);
    }
    // An empty pool does not fall back to the other kind; the entry is dropped before its amount
    // is drawn.
    if (piece.m_nValue == GameDefine::m_nID_NONE) {
        Log::Error(UtilityClass::StrFormat(
            "TableReward: no {0} piece of rarity {1} to give; entry dropped",
            piece.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID ? "character" : "card", EnumName(rarity)));
        return std::nullopt;
    }
    piece.m_nMin = piece.m_nMax = entry.m_nRandomMinMax(random);
    return piece;
}
