// The level-up, shop, battle-result and computer-opponent tables, and the ids they name.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/ContentTables.h"
#include "frame/GameDefine.h"
#include "frame/GameEnums.h"

namespace content {
namespace {

// The normal attack has a card id but is no collectable card, so the reward, collection and deck
// checks below all leave it out.
constexpr int32_t kNormalAttack = GameDefine::m_nNormalAttackCardID;
// Indexed by rarity number, 0 to 3. Joined with "quantity" or "price", a name forms a LevelUP
// column: index 1 and "price" read "rareprice". Order and spelling must therefore follow the
// table.
const char* const kRarityNames[] = {"common", "rare", "epic", "legend"};

struct Product {
    int32_t id;
    int32_t type;
    std::string buyType;
    int32_t price;
    std::vector<RewardEntry> reward;
};

// Parses the whole Shop table again on each call and returns fresh copies. A row whose reward does
// not parse is reported but still kept, so every test that calls this reports the same bad product
// again.
std::vector<Product> Products() {
    std::vector<Product> out;
    for (const auto& row : Rows("Shop")) {
        const ParsedReward parsed = ParseReward(row.at("reward"));
        if (!parsed.error.empty()) {
            // A non-fatal failure is needed here: the fatal gtest assertions return without a
            // value and do not compile in a function that returns a vector.
            ADD_FAILURE() << "product " << Int(row, "id") << ": " << parsed.error;
        }
        out.push_back({Int(row, "id"), Int(row, "producttype"), Str(row, "buytype"), Int(row, "buyprice"),
                       parsed.entries});
    }
    return out;
}

// Keeps table order. A type without rows gives an empty list, over which a caller's loop checks
// nothing, so tests that need such rows also check the count or the ids.
std::vector<Product> ProductsOfType(PRODUCT_TYPE type) {
    std::vector<Product> out;
    for (auto& p : Products()) {
        if (p.type == ToInt(type)) {
            out.push_back(p);
        }
    }
    return out;
}

// Every reward of the shop and of the battle results, with where it comes from.
std::vector<std::pair<std::string, std::vector<RewardEntry>>> AllRewards() {
    std::vector<std::pair<std::string, std::vector<RewardEntry>>> out;
    for (const auto& p : Products()) {
        out.emplace_back("product " + std::to_string(p.id), p.reward);
    }
    for (const auto& row : Rows("BattleResult")) {
        const ParsedReward parsed = ParseReward(row.at("reward"));
        EXPECT_TRUE(parsed.error.empty()) << "battle result " << Int(row, "id") << ": " << parsed.error;
        out.emplace_back("battle result " + std::to_string(Int(row, "id")), parsed.entries);
    }
    return out;
}

TEST(ContentEconomy, RewardsNameThingsThatExist) {
    const auto cards = CardIds();
    const auto chars = CharIds();
    for (const auto& [where, entries] : AllRewards()) {
        // Rates are summed over the whole reward, not for each group. Entries of 60 and 40 pass,
        // 60 and 30 fail with 90, and two groups of 100 each would fail with 200. A sum of 0
        // stands for a reward without rates.
        int32_t rateSum = 0;
        for (const auto& e : entries) {
            EXPECT_LE(e.min, e.max) << where;
            EXPECT_GE(e.min, 0) << where;
            // What value means depends on the type: a character id, a card id or a rarity number.
            // For other types, such as gold, it is not checked.
            if (e.type == "char_puzzle_id") {
                EXPECT_TRUE(chars.count(e.value)) << where << " names character " << e.value;
            } else if (e.type == "card_puzzle_id") {
                EXPECT_TRUE(cards.count(e.value) && e.value != kNormalAttack)
                    << where << " names card " << e.value;
            } else if (e.type == "puzzle_rarity" || e.type == "puzzle_rarity_random") {
                EXPECT_GE(e.value, 0) << where;
                EXPECT_LE(e.value, 3) << where;
            }
            rateSum += e.rate;
        }
        EXPECT_TRUE(rateSum == 0 || rateSum == 100) << where << ": random group rates add up to " << rateSum;
    }
}

TEST(ContentEconomy, EveryCardAndCharacterCanBeCollected) {
    // Random pieces come from the whole pool of a rarity, so a card or character is collectable when a
    // reward gives pieces of its rarity or names it.
    std::set<int32_t> named;
    std::set<int32_t> rarities;
    for (const auto& [where, entries] : AllRewards()) {
        for (const auto& e : entries) {
            // An entry that can give at most nothing makes no piece collectable. One with a
            // minimum of 0 and a maximum of 2 still counts, because it can give some.
            if (e.max <= 0) {
                continue;
            }
            if (e.type == "char_puzzle_id" || e.type == "card_puzzle_id") {
                named.insert(e.value);
            } else if (e.type == "puzzle_rarity" || e.type == "puzzle_rarity_random") {
                rarities.insert(e.value);
            }
        }
    }
    // Ids of both tables are looked up in the one set of named ids, which holds only while no id
    // occurs in both tables.
    for (const char* table : {"Card", "Character"}) {
        for (const auto& row : Rows(table)) {
            const int32_t id = Int(row, "id");
            if (id == kNormalAttack) {
                continue;
            }
            EXPECT_TRUE(named.count(id) || rarities.count(Rarity(id))) << id << " can never be collected";
        }
    }
}

TEST(ContentEconomy, DailyGoodsEachGiveExactlyOneThing) {
    const auto free = ProductsOfType(PRODUCT_TYPE::DAILY_FREE);
    const auto deals = ProductsOfType(PRODUCT_TYPE::DAILY_DEAL);
    EXPECT_GE(free.size(), 1u);
    // One free item and every deal are shown each day, in at most six places.
    EXPECT_LE(1 + deals.size(), 6u);
    // The list holds pointers, so neither vector is copied for the loop.
    for (const auto* list : {&free, &deals}) {
        for (const auto& p : *list) {
            // If the roll count comes back without a value, this fails too, because an empty
            // optional never equals one that holds 1.
            EXPECT_EQ(FixedRollCount(p.reward), std::optional<int>(1)) << "product " << p.id;
        }
    }
    for (const auto& p : free) {
        EXPECT_EQ(p.buyType, "free") << p.id;
    }
    for (const auto& p : deals) {
        // A deal's gold price is worked out from the rarity and amount of the pieces it gives.
        EXPECT_EQ(p.buyType, "gold") << p.id;
        for (const auto& e : p.reward) {
            EXPECT_TRUE(e.type == "char_puzzle_id" || e.type == "card_puzzle_id" || e.type == "puzzle_rarity")
                << "deal " << p.id << " gives " << e.type;
        }
    }
}

TEST(ContentEconomy, BoxesAndGoldPacksAreSoldForCrystals) {
    std::set<int32_t> boxes;
    for (const auto& p : ProductsOfType(PRODUCT_TYPE::ROYAL_BOX)) {
        boxes.insert(p.id);
        EXPECT_EQ(p.buyType, "crystal") << p.id;
        EXPECT_GT(p.price, 0) << p.id;
        // At least one gold entry must be present; the loop below then limits what the other
        // entries may be.
        EXPECT_TRUE(std::any_of(p.reward.begin(), p.reward.end(), [](const RewardEntry& e) {
            return e.type == "gold";
        })) << p.id;
        for (const auto& e : p.reward) {
            // The box contents list shows gold and pieces by rarity only.
            EXPECT_TRUE(e.type == "gold" || e.type == "puzzle_rarity")
                << "box " << p.id << " gives " << e.type;
        }
    }
    // The box ids are fixed, so adding or renumbering a box means changing this set as well. Table
    // order does not matter, since both sides are sets.
    EXPECT_EQ(boxes, (std::set<int32_t>{53001, 53002, 53003}));
    const auto packs = ProductsOfType(PRODUCT_TYPE::GOLD);
    EXPECT_GE(packs.size(), 3u);
    for (const auto& p : packs) {
        EXPECT_EQ(p.buyType, "crystal") << p.id;
        EXPECT_GT(p.price, 0) << p.id;
        // Must be fatal, because reward[0] is read next and an empty reward has no such element. A
        // bad pack therefore ends the test before the check over all products runs.
        ASSERT_EQ(p.reward.size(), 1u) << p.id;
        EXPECT_EQ(p.reward[0].type, "gold") << p.id;
        EXPECT_GT(p.reward[0].min, 0) << p.id;
    }
    for (const auto& p : Products()) {
        // Raw type numbers: 4 is refused, and a new product type fails here until its number is
        // added.
        EXPECT_TRUE(p.type == 1 || p.type == 2 || p.type == 3 || p.type == 5) << p.id;
        EXPECT_TRUE(p.buyType == "free" || p.buyType == "gold" || p.buyType == "crystal") << p.id;
    }
}

TEST(ContentEconomy, EveryRatingClassHasABattleRewardOfTwoEntries) {
    std::set<int32_t> classes;
    for (const auto& row : Rows("BattleResult")) {
        const int32_t id = Int(row, "id");
        classes.insert(id);
        // The parse error is not looked at here, because RewardsNameThingsThatExist already
        // reports it through AllRewards.
        const ParsedReward parsed = ParseReward(row.at("reward"));
        // The result screen shows a battle reward in two places.
        EXPECT_EQ(FixedRollCount(parsed.entries), std::optional<int>(2)) << "class " << id;
    }
    // Only missing classes fail. Rows with ids outside 1 to 20 are allowed, though their rewards
    // must still roll twice.
    for (int32_t c = 1; c <= 20; ++c) {
        EXPECT_TRUE(classes.count(c)) << "class " << c;
    }
}

TEST(ContentEconomy, LevelUpCostsExistForEveryStepAndRise) {
    const auto& rows = Rows("LevelUP");
    // Lookups go by position: the row at position L is the step from stored level L.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Int(rows[i], "level"), static_cast<int32_t>(i));
    }
    for (int32_t r = 0; r <= 3; ++r) {
        const std::string name = kRarityNames[r];
        // Each step up in rarity lowers the highest level by two. If the constant were 15, common
        // would end at 15, rare at 13, epic at 11 and legend at 9.
        const int32_t maxStored = GameDefine::m_nCardMaxLevel - 2 * r;
        // The loop below reads rows up to index maxStored - 1, so this is the smallest table that
        // keeps the indexing in range.
        ASSERT_GE(rows.size(), static_cast<size_t>(maxStored)) << name;
        // Reset for each rarity, since costs are compared only within one rarity. Starting from 0
        // lets the first step pass the comparison with any positive cost.
        int32_t lastQuantity = 0, lastPrice = 0;
        // No step leads up from the highest level, so the loop stops before it. Row 0 is checked
        // for its position only, not for its costs.
        for (int32_t level = 1; level < maxStored; ++level) {
            const auto& row = rows[static_cast<size_t>(level)];
            const int32_t quantity = Int(row, (name + "quantity").c_str());
            const int32_t price = Int(row, (name + "price").c_str());
            EXPECT_GT(quantity, 0) << name << " level " << level;
            EXPECT_GT(price, 0) << name << " level " << level;
            // The number of pieces may stay the same from one level to the next, but the price
            // must rise at every step.
            EXPECT_GE(quantity, lastQuantity) << name << " level " << level;
            EXPECT_GT(price, lastPrice) << name << " level " << level;
            lastQuantity = quantity;
            lastPrice = price;
        }
    }
}

TEST(ContentAI, EveryRatingClassMeetsAComputerOpponent) {
    // One AI row with its array columns unpacked. The share of the first grade is not stored: it
    // is whatever rate2 and rate3 leave of 100.
    struct Band {
        int32_t id, min, max, addMin, addMax;
        float timeMin, timeMax;
        int32_t rate2, rate3;
        std::vector<int32_t> decks;
    };
    std::vector<Band> bands;
    std::set<int32_t> deckIds;
    // Deck ids are gathered first, so that each AI row can be checked against the complete set.
    for (const auto& row : Rows("AICard")) {
        deckIds.insert(Int(row, "id"));
    }
    for (const auto& row : Rows("AI")) {
        const Json level = ArrayValue(row.at("userlevel"));
        const Json add = ArrayValue(row.at("addlevel"));
        const Json time = ArrayValue(row.at("skilltime"));
        const Json grade = ArrayValue(row.at("graderate"));
        const Json decks = ArrayValue(row.at("aicardid"));
        // These sizes are fatal checks because the elements are read by index just below.
        ASSERT_EQ(level.size(), 2u);
        ASSERT_EQ(add.size(), 2u);
        ASSERT_EQ(time.size(), 2u);
        ASSERT_EQ(grade.size(), 3u);
        // The values are matched to the members by position. Most neighbours share a type, so a
        // changed member order would still compile and mix up the limits.
        Band b{Int(row, "id"), level[0], level[1], add[0], add[1], time[0], time[1], grade[1], grade[2], {}};
        for (const auto& d : decks) {
            b.decks.push_back(d.get<int32_t>());
        }
        EXPECT_EQ(grade[0].get<int32_t>() + b.rate2 + b.rate3, 100) << "AI " << b.id;
        EXPECT_LE(b.min, b.max) << "AI " << b.id;
        EXPECT_LE(b.addMin, b.addMax) << "AI " << b.id;
        EXPECT_GE(b.addMin, 0) << "AI " << b.id;
        EXPECT_GT(b.timeMin, 0.0f) << "AI " << b.id;
        EXPECT_LE(b.timeMin, b.timeMax) << "AI " << b.id;
        EXPECT_FALSE(b.decks.empty()) << "AI " << b.id;
        for (int32_t d : b.decks) {
            EXPECT_TRUE(deckIds.count(d)) << "AI " << b.id << " names deck " << d;
        }
        bands.push_back(b);
    }
    // The first band in table order that holds a class is the one used; stronger classes meet a
    // quicker opponent with more levels and higher grades.
    const Band* previous = nullptr;
    for (int32_t c = 1; c <= 20; ++c) {
        // Bands may overlap, because the search stops at the first match. With bands 1 to 5 and 4
        // to 8, class 4 uses the first and class 6 the second.
        auto it =
            std::find_if(bands.begin(), bands.end(), [c](const Band& b) { return b.min <= c && c <= b.max; });
        ASSERT_NE(it, bands.end()) << "no AI row for class " << c;
        // Classes in the same band find the same element, so the comparison runs only where the
        // band changes. The addresses stay valid because nothing is added to bands after it is
        // filled.
        if (previous && previous != &*it) {
            // Equal values are allowed. Only the upper limits and the joint share of grades 2 and
            // 3 are compared: shares of 50, 30 and 20 count as 50.
            EXPECT_GE(it->addMax, previous->addMax) << "class " << c;
            EXPECT_LE(it->timeMax, previous->timeMax) << "class " << c;
            EXPECT_GE(it->rate2 + it->rate3, previous->rate2 + previous->rate3) << "class " << c;
        }
        previous = &*it;
    }
}

TEST(ContentAI, DecksHoldEightDistinctCollectableCards) {
    const auto cards = CardIds();
    auto check = [&](const std::string& where, const std::vector<int32_t>& deck) {
        EXPECT_EQ(deck.size(), static_cast<size_t>(GameDefine::m_nCardSlotSettingCount)) << where;
        // A set drops repeats, so eight cards with one of them twice give 7 against 8.
        EXPECT_EQ(std::set<int32_t>(deck.begin(), deck.end()).size(), deck.size())
            << where << " repeats a card";
        for (int32_t id : deck) {
            EXPECT_TRUE(cards.count(id) && id != kNormalAttack) << where << " names card " << id;
        }
    };
    for (const auto& row : Rows("AICard")) {
        std::vector<int32_t> deck;
        // The columns are c1, c2 and so on, counted from 1. Raising the slot count needs further
        // columns in AICard and a longer starting deck below.
        for (int n = 1; n <= GameDefine::m_nCardSlotSettingCount; ++n) {
            deck.push_back(Int(row, ("c" + std::to_string(n)).c_str()));
        }
        check("AI deck " + std::to_string(Int(row, "id")), deck);
    }
    // Every new user's deck, and the characters the computer opponent falls back on.
    check("starting deck", {10001, 10002, 10003, 10004, 20001, 21001, 30002, 31001});
    for (int32_t id : {40001, 41001}) {
        EXPECT_TRUE(CharIds().count(id)) << id;
    }
}

}  // namespace
}  // namespace content
