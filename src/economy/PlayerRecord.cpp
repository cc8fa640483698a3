/*
 * Turns a player's stored document into a record and back, and works out which fields a save has
 * to write. Read starts from the new player's values and lays the stored ones over them, so a
 * missing or damaged field falls back to a usable value and the reading itself reports no failure.
 * Its order matters: the collections come before the chosen character and the decks, which are
 * checked for ownership, and the rules between fields come last. Write gives the full document,
 * and Changes compares that with what is stored. The setters at the end keep the same rules
 * between fields while the record is in use.
 */
#include "economy/PlayerRecord.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "economy/EconomyRules.h"
#include "economy/SaturatingAdd.h"
#include "frame/EnumInfo.h"
#include "frame/GameDefine.h"
#include "tables/TableManager.h"

namespace {

// Held as 64 bits, so that a stored number is compared with it before being narrowed.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// The new player's values; the offers and the day are the caller's.
PlayerRecord NewPlayerValues(const TableManager& tables) {
    PlayerRecord record;
    record.m_nGold = 1000;
    record.m_nCrystal = 100;
    record.m_nGoldenKey = 10;
    record.m_nCharID = PlayerRecord::kFirstCharID;
    record.m_nBattleRewardADCount = GameDefine::m_nBattleRewardADCount;
    // Each character of the tables gets an entry, with level 0 for one not owned. ReadItems only
    // fills entries that exist here, so these loops also decide which stored ids are accepted.
    for (const auto& [id, info] : tables.GetDicChar()) {
        record.m_dicChar[id] = {id == PlayerRecord::kFirstCharID ? 1 : 0, 0};
    }
    const auto& deck = PlayerRecord::kNewUserDeck;
    for (const auto& [id, info] : tables.GetDicCard()) {
        // The normal attack card gets no entry, so FindCard returns null for it and DeckFault
        // refuses a deck that holds it.
        if (id != GameDefine::m_nNormalAttackCardID) {
            record.m_dicCard[id] = {std::find(deck.begin(), deck.end(), id) != deck.end() ? 1 : 0, 0};
        }
    }
    // All decks start as the same list. ReadDecks relies on this length: it goes through the decks
    // that exist here and adds none.
    record.m_listCardDeck.assign(GameDefine::m_nCardDeckCount,
                                 std::vector<int32_t>(deck.begin(), deck.end()));
    return record;
}

// Words for the repair notes: Gold stored as text is noted as "UserData.Gold is a string → 1000".
std::string TypeName(const DocValue& value) {
    switch (value.Type()) {
        case DocType::Null:
            return "null";
        case DocType::Bool:
            return "a bool";
        case DocType::Int:
            return "an integer";
        case DocType::Double:
            return "a double";
        case DocType::String:
            return "a string";
        case DocType::Map:
            return "a map";
        case DocType::Array:
            return "an array";
    }
    return "a value";
}

// The reading of one document, each repair named in the list (when the caller keeps one).
class Reader {
public:
    // The list belongs to the caller and has to outlive the reader. With null the repairs are
    // still made, but not reported.
    explicit Reader(std::vector<std::string>* repairs) : m_repairs(repairs) {}

    void Note(const std::string& text) const {
        if (m_repairs != nullptr) {
            m_repairs->push_back(text);
        }
    }

    // The map at `key`; none when it is missing, and none with a repair when it is another value.
    const DocMap* Map(const DocMap& map, const std::string& key, const std::string& path,
                      const std::string& fallback) const {
        // A missing map is silent, since the values the record started with simply stand. The
        // fallback text is for the note alone; nothing is replaced here.
        const DocValue* value = map.Find(key);
        if (value == nullptr) {
            return nullptr;
        }
        const DocMap* found = value->If<DocMap>();
        if (found == nullptr) {
            Note(path + " is " + TypeName(*value) + " → " + fallback);
        }
        return found;
    }

    // An integer held to [least, most]; a missing one is `fallback`, another value too.
    int64_t Int(const DocMap& map, const std::string& key, const std::string& path, int64_t fallback,
                int64_t least = kInt64Min, int64_t most = kInt64Max) const {
        const DocValue* value = map.Find(key);
        if (value == nullptr) {
            return fallback;
        }
        const int64_t* number = value->If<int64_t>();
        if (number == nullptr) {
            Note(path + " is " + TypeName(*value) + " → " + std::to_string(fallback));
            return fallback;
        }
        // A number out of range goes to the nearest bound, not to the fallback: a Gold of -5
        // becomes 0, not 1000. The fallback itself is returned without being held, so callers pass
        // one that already lies in the range.
        const int64_t held = std::clamp(*number, least, most);
        if (held != *number) {
            Note(path + " " + std::to_string(*number) + " → " + std::to_string(held));
        }
        return held;
    }

    // One of `allowed`; a missing one is `fallback`, another value too.
    int64_t Choice(const DocMap& map, const std::string& key, const std::string& path, int64_t fallback,
                   std::initializer_list<int64_t> allowed) const {
        // Int has already noted a value of the wrong type and returned the fallback. The fallback
        // therefore has to be among `allowed`, or the same field would be noted a second time.
        const int64_t number = Int(map, key, path, fallback);
        if (std::find(allowed.begin(), allowed.end(), number) != allowed.end()) {
            return number;
        }
        Note(path + " " + std::to_string(number) + " → " + std::to_string(fallback));
        return fallback;
    }

    bool Bool(const DocMap& map, const std::string& key, const std::string& path, bool fallback) const {
        const DocValue* value = map.Find(key);
        if (value == nullptr) {
            return fallback;
        }
        // Numbers are not converted: a stored 0 or 1 counts as a wrong type and gives the
        // fallback.
        if (const bool* flag = value->If<bool>()) {
            return *flag;
        }
        Note(path + " is " + TypeName(*value) + " → " + (fallback ? "true" : "false"));
        return fallback;
    }

    std::string String(const DocMap& map, const std::string& key, const std::string& path,
                       const std::string& fallback) const {
        const DocValue* value = map.Find(key);
        if (value == nullptr) {
            return fallback;
        }
        if (const std::string* text = value->If<std::string>()) {
            return *text;
        }
        Note(path + " is " + TypeName(*value) + " → \"" + fallback + "\"");
        return fallback;
    }

private:
    std::vector<std::string>* m_repairs;
};

// The day is one decimal number, year then month then date: 20240229 splits into 2024, 2 and 29
// and passes because 2024 is a leap year, while 20230229 fails. Zero and negative numbers fail on
// the year.
bool IsCalendarDay(int64_t day) {
    const int64_t year = day / 10000;
    const int64_t month = day / 100 % 100;
    const int64_t date = day % 100;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || date < 1) {
        return false;
    }
    // The month is known to be 1 to 12 by now, which keeps the index inside the array.
    constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return date <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string DeckText(const std::vector<int32_t>& deck) {
    std::string text = "[";
    for (size_t i = 0; i < deck.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(deck[i]);
    }
    return text + "]";
}

// A daily product of the tables (free item or deal).
const TableShopInfo* FindDailyProduct(const TableManager& tables, int64_t id) {
    // Checked before the cast, so that an id too large for 32 bits cannot wrap round to the id of
    // a real product.
    if (id < std::numeric_limits<int32_t>::min() || id > kInt32Max) {
        return nullptr;
    }
    const TableShopInfo* product = tables.FindShopInfo(static_cast<int32_t>(id));
    const bool daily = product != nullptr && (product->m_eProductType == PRODUCT_TYPE::DAILY_FREE ||
                                              product->m_eProductType == PRODUCT_TYPE::DAILY_DEAL);
    return daily ? product : nullptr;
}

// Works for the character and the card tables alike. An id they do not hold gives NONE and is not
// treated as an error.
template <class Records>
RARITY_TYPE RarityOf(const Records& records, int32_t id) {
    const auto* info = records.Find(id);
    return info != nullptr ? info->m_eRarity : RARITY_TYPE::NONE;
}

// The rarity of a piece's character or card; none for an id no pool holds.
RARITY_TYPE PieceRarity(const TableManager& tables, const TableRewardInfo& reward) {
    if (reward.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID) {
        return RarityOf(tables.GetDicChar(), reward.m_nValue);
    }
    // The normal attack card is in the card table but not in the player's collection, so its
    // pieces must not match an entry by rarity.
    return reward.m_nValue != GameDefine::m_nNormalAttackCardID
               ? RarityOf(tables.GetDicCard(), reward.m_nValue)
               : RARITY_TYPE::NONE;
}

// Whether a roll of the product can give `reward`: one of its entries of that kind, amount within
// its range. An offer of nothing gives nothing, whatever it claims to be.
bool ProductCanGive(const TableManager& tables, const TableShopInfo& product, const TableRewardInfo& reward) {
    if (reward.m_nMax == 0) {
        return true;
    }
    const bool piece = reward.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID ||
                       reward.m_eRewardType == REWARD_TYPE::CARD_PUZZLE_ID;
    const bool currency =
        reward.m_eRewardType == REWARD_TYPE::GOLD || reward.m_eRewardType == REWARD_TYPE::CRYSTAL;
    for (const TableRewardInfo& entry : product.m_cReward.m_listRewardInfo) {
        // An offer is already rolled and its m_nMax is the one amount it gives, while the entry
        // still has a range. With an entry of 10 to 20, an amount of 15 goes on to the checks
        // below and 25 moves to the next entry.
        if (reward.m_nMax < entry.m_nMin || reward.m_nMax > entry.m_nMax) {
            continue;
        }
        switch (entry.m_eRewardType) {
            case REWARD_TYPE::CHAR_PUZZLE_ID:
            case REWARD_TYPE::CARD_PUZZLE_ID:
                // The entry names one piece, so both the kind and the id have to agree.
                if (reward.m_eRewardType == entry.m_eRewardType && reward.m_nValue == entry.m_nValue) {
                    return true;
                }
                break;
            case REWARD_TYPE::PUZZLE_RARITY:
            case REWARD_TYPE::PUZZLE_RARITY_RANDOM:
                // For these entries m_nValue is a rarity, not an id, while the offer names the
                // piece that was drawn. The piece's rarity is looked up and compared, and a
                // character or a card of that rarity will do.
                if (piece && ToInt(PieceRarity(tables, reward)) == entry.m_nValue) {
                    return true;
                }
                break;
            case REWARD_TYPE::GOLD:
            case REWARD_TYPE::CRYSTAL:
                // A currency has no id, so an offer of gold or crystals with a value other than 0
                // did not come from such an entry.
                if (currency && reward.m_eRewardType == entry.m_eRewardType && reward.m_nValue == 0) {
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

// The fallbacks are mostly the record's present values, so the record must already hold the new
// player's when this runs. The bounds given to Int also make the narrowing casts lossless.
void ReadUserData(const Reader& read, const DocMap& fields, PlayerRecord& record) {
    const auto path = [](const char* key) { return std::string("UserData.") + key; };
    std::string name = read.String(fields, "NickName", path("NickName"), "");
    // Write stores a placeholder for a player without a name. It is turned back into an empty
    // string here, so that the rest of the code can test for emptiness.
    record.m_strNickName = name == GameDefine::m_strNoNickname ? std::string() : std::move(name);
    record.m_nGold = read.Int(fields, "Gold", path("Gold"), record.m_nGold, 0);
    record.m_nGoldenKeyTime =
        read.Int(fields, "GoldenKeyTime", path("GoldenKeyTime"), record.m_nGoldenKeyTime, 0);
    record.m_nGoldenKey = read.Int(fields, "GoldenKey", path("GoldenKey"), record.m_nGoldenKey, 0);
    record.m_nCrystal = read.Int(fields, "Crystal", path("Crystal"), record.m_nCrystal, 0);
    // Checked against the collection once it is read.
    record.m_nCharID = static_cast<int32_t>(read.Int(fields, "CharID", path("CharID"), record.m_nCharID,
                                                     std::numeric_limits<int32_t>::min(), kInt32Max));
    // Held to the decks that exist, so the id can index the deck list: -1 becomes deck 0.
    record.m_nCardDeckId = static_cast<int32_t>(read.Int(
        fields, "CardDeckId", path("CardDeckId"), record.m_nCardDeckId, 0, GameDefine::m_nCardDeckCount - 1));
    record.m_nWin = read.Int(fields, "Win", path("Win"), record.m_nWin, 0);
    record.m_nLose = read.Int(fields, "Lose", path("Lose"), record.m_nLose, 0);
    record.m_nDraw = read.Int(fields, "Draw", path("Draw"), record.m_nDraw, 0);
    record.m_nRating =
        static_cast<int32_t>(read.Int(fields, "Rating", path("Rating"), record.m_nRating, 0, kInt32Max));
    record.m_nWinningStreak =
        read.Int(fields, "WinningStreak", path("WinningStreak"), record.m_nWinningStreak, 0);
    record.m_nRatingHighest = static_cast<int32_t>(
        read.Int(fields, "RatingHighest", path("RatingHighest"), record.m_nRatingHighest, 0, kInt32Max));
    record.m_nWinningStreakHighest = read.Int(fields, "WinningStreakHighest", path("WinningStreakHighest"),
                                              record.m_nWinningStreakHighest, 0);
    // Read without bounds, because clamping a wrong number could produce a day that looks real. It
    // is judged as a calendar day instead, and since the largest one is 99991231, the cast fits.
    const int64_t day = read.Int(fields, "ServerTimeDay", path("ServerTimeDay"), record.m_nServerTimeDay);
    if (day == 0 || IsCalendarDay(day)) {
        record.m_nServerTimeDay = static_cast<int32_t>(day);
    } else {
        // No day of the calendar: the next day's reset comes at once.
        read.Note(path("ServerTimeDay") + " " + std::to_string(day) + " → 0");
    }
    record.m_nBattleRewardADCount =
        static_cast<int32_t>(read.Int(fields, "BattleRewardADCount", path("BattleRewardADCount"),
                                      record.m_nBattleRewardADCount, 0, GameDefine::m_nBattleRewardADCount));
    record.m_nShopResetADTime =
        read.Int(fields, "ShopResetADTime", path("ShopResetADTime"), record.m_nShopResetADTime, 0);
    record.m_bTutorial = read.Bool(fields, "Tutorial", path("Tutorial"), record.m_bTutorial);
}

// "Char" or "Card": the stored level and pieces of each item of the tables. The first character
// and the new player's cards are owned from the start and stay owned.
template <class Records>
void ReadItems(const Reader& read, const DocMap& stored, const char* field,
               std::map<int32_t, PlayerRecord::Item>& items, const Records& records) {
    // Goes through the stored entries, not the tables: an item without a stored entry keeps the
    // new player's values.
    for (const auto& [key, value] : stored) {
        const std::optional<int32_t> id = PlayerRecord::ParseID(key);
        auto found = id ? items.find(*id) : items.end();
        // A key that is no id, or an id the tables lack, is passed over without a note.
        // ChangedItems looks only at the record's own items, so such an entry is not written
        // either.
        if (found == items.end()) {
            continue;
        }
        PlayerRecord::Item& item = found->second;
        const std::string path = std::string(field) + "." + key;
        const DocMap* entry = value.template If<DocMap>();
        if (entry == nullptr) {
            read.Note(path + " is " + TypeName(value) + " → Level " + std::to_string(item.m_nLevel) +
                      ", Quantity " + std::to_string(item.m_nQuantity));
            continue;
        }
        // The level before reading is the new player's: 1 for what is owned from the start, 0 for
        // the rest. Used as the lower bound, it turns a stored Level 0 of a starting card into 1.
        const int32_t least = item.m_nLevel;
        item.m_nLevel = static_cast<int32_t>(read.Int(*entry, "Level", path + ".Level", item.m_nLevel, least,
                                                      PlayerRecord::TopLevel(RarityOf(records, *id))));
        const int64_t pieces = read.Int(*entry, "Quantity", path + ".Quantity", item.m_nQuantity, 0);
        const int32_t level = item.m_nLevel;
        // The pieces go through AddPieces from zero so that a stored item follows the same
        // unlocking rule as a gain. An item at level 0 with kUnlockPieces + 5 pieces comes out at
        // level 1 with 5.
        item.m_nQuantity = 0;
        item.AddPieces(pieces);
        // Compared with the level after clamping, so this note tells of an unlocking alone; Int
        // has noted any clamping already.
        if (item.m_nLevel != level) {
            read.Note(path + " Level " + std::to_string(level) + " with Quantity " + std::to_string(pieces) +
                      " → Level " + std::to_string(item.m_nLevel) + " with Quantity " +
                      std::to_string(item.m_nQuantity));
        }
    }
}

// A character the player owns: the stored one, else the first owned; with none owned, the first
// character is owned again.
void HoldCharID(const Reader& read, PlayerRecord& record) {
    // Needs the characters to have been read, since ownership is judged by their levels.
    const PlayerRecord::Item* chosen = record.FindChar(record.m_nCharID);
    if (chosen != nullptr && chosen->m_nLevel > 0) {
        return;
    }
    // The map is ordered by id, so this finds the owned character with the lowest one.
    auto owned = std::find_if(record.m_dicChar.begin(), record.m_dicChar.end(),
                              [](const auto& entry) { return entry.second.m_nLevel > 0; });
    if (owned == record.m_dicChar.end()) {
        PlayerRecord::Item* first = record.FindChar(PlayerRecord::kFirstCharID);
        if (first == nullptr) {
            return;
        }
        read.Note("Char." + std::to_string(PlayerRecord::kFirstCharID) +
                  ".Level 0 → 1 (no character is owned)");
        first->m_nLevel = 1;
        owned = record.m_dicChar.find(PlayerRecord::kFirstCharID);
    }
    // Noted before the assignment, while the record still has the old id to show.
    read.Note("UserData.CharID " + std::to_string(record.m_nCharID) + " → " + std::to_string(owned->first) +
              " (not an owned character)");
    record.m_nCharID = owned->first;
}

// The nearest deck the player may hold: the stored cards that may stay where they are, every other
// place given an owned card the deck lacks (the new player's card of that place first).
std::vector<int32_t> NearestDeck(const PlayerRecord& record, const std::vector<int32_t>& stored) {
    // A 0 marks a place still open. The result has kDeckSize places whatever the stored length: a
    // short deck leaves open places at the end and a long one is cut.
    std::vector<int32_t> deck(PlayerRecord::kDeckSize, 0);
    std::set<int32_t> used;
    for (size_t i = 0; i < deck.size() && i < stored.size(); ++i) {
        const PlayerRecord::Item* card = record.FindCard(stored[i]);
        // The insertion comes last, so that only cards that may stay count as used. With an owned
        // card 5 stored as [5, 5], the first place keeps it and the second stays open.
        if (card != nullptr && card->m_nLevel > 0 && used.insert(stored[i]).second) {
            deck[i] = stored[i];
        }
    }
    // A second pass, so that all stored cards have claimed their places before a gap is filled.
    // Filling in one pass could take a card that stands further on in the stored deck.
    for (size_t i = 0; i < deck.size(); ++i) {
        if (deck[i] != 0) {
            continue;
        }
        const int32_t first = PlayerRecord::kNewUserDeck[i];
        const PlayerRecord::Item* card = record.FindCard(first);
        if (card != nullptr && card->m_nLevel > 0 && !used.count(first)) {
            deck[i] = first;
        } else {
            // Takes the owned card with the lowest id that is not in the deck yet.
            for (const auto& [id, item] : record.m_dicCard) {
                if (item.m_nLevel > 0 && !used.count(id)) {
                    deck[i] = id;
                    break;
                }
            }
        }
        // Fewer owned cards than places cannot be mended; the new player's card keeps the place.
        if (deck[i] == 0) {
            deck[i] = first;
        }
        // Marks the filled card too, or the next open place could be given the same one.
        used.insert(deck[i]);
    }
    return deck;
}

// Runs after the cards are read, because DeckFault and NearestDeck both look at their levels.
// `stored` may be null; the new player's decks are then checked in the same way, and stored keys
// beyond the number of decks are not looked at.
void ReadDecks(const Reader& read, const DocMap* stored, PlayerRecord& record) {
    for (size_t d = 0; d < record.m_listCardDeck.size(); ++d) {
        const std::string key = std::to_string(d);
        const std::string path = "CardDeck." + key;
        std::vector<int32_t> deck = record.m_listCardDeck[d];
        const DocValue* value = stored != nullptr ? stored->Find(key) : nullptr;
        if (value != nullptr) {
            if (const DocArray* ids = value->If<DocArray>()) {
                deck.clear();
                for (const DocValue& id : *ids) {
                    const int64_t* number = id.If<int64_t>();
                    // A value that is no id becomes 0 and is not dropped, so the cards after it
                    // keep their places when the deck is mended.
                    deck.push_back(number != nullptr && *number >= 0 && *number <= kInt32Max
                                       ? static_cast<int32_t>(*number)
                                       : 0);
                }
            } else {
                read.Note(path + " is " + TypeName(*value) + " → the new player's deck");
            }
        }
        // A deck without a fault is kept exactly as stored, order included. The fault is also the
        // reason given in the note.
        const std::string fault = record.DeckFault(deck);
        if (!fault.empty()) {
            std::vector<int32_t> nearest = NearestDeck(record, deck);
            read.Note(path + " " + DeckText(deck) + " → " + DeckText(nearest) + " (" + fault + ")");
            deck = std::move(nearest);
        }
        record.m_listCardDeck[d] = std::move(deck);
    }
}

void ReadShop(const Reader& read, const DocMap& stored, const TableManager& tables, PlayerRecord& record) {
    for (const auto& [key, value] : stored) {
        const DocMap* entry = value.If<DocMap>();
        const int64_t* id = nullptr;
        // The product is settled first, since the checks below depend on it. An entry that is no
        // map, or whose ShopID is missing or no integer, leaves `id` null and is skipped.
        if (entry != nullptr && entry->Find("ShopID") != nullptr) {
            id = entry->Find("ShopID")->If<int64_t>();
        }
        const TableShopInfo* product = id != nullptr ? FindDailyProduct(tables, *id) : nullptr;
        // Looks through the offers already accepted, so of two for one product the first in the
        // stored map's order wins.
        const bool offered =
            product != nullptr &&
            std::any_of(record.m_listShop.begin(), record.m_listShop.end(),
                        [&](const PlayerRecord::Offer& offer) { return offer.m_nShopID == product->m_nID; });
        // An offer of no daily product of the tables, or a second one of the same product.
        if (product == nullptr || offered) {
            continue;
        }
        const std::string path = "Shop." + key;
        PlayerRecord::Offer offer;
        offer.m_nShopID = product->m_nID;
        // Brought into the enum's range before the cast. A kind that is in range but wrong for the
        // product is left to ProductCanGive.
        offer.m_cReward.m_eRewardType = static_cast<REWARD_TYPE>(
            std::clamp<int64_t>(read.Int(*entry, "RewardType", path + ".RewardType", 0),
                                ToInt(REWARD_TYPE::NONE), ToInt(REWARD_TYPE::MAX)));
        offer.m_cReward.m_nValue = static_cast<int32_t>(read.Int(
            *entry, "RewardValue", path + ".RewardValue", 0, std::numeric_limits<int32_t>::min(), kInt32Max));
        offer.m_cReward.m_nMax =
            static_cast<int32_t>(read.Int(*entry, "RewardMax", path + ".RewardMax", 0, 0, kInt32Max));
        // The document keeps one amount, because the roll is over. Equal bounds make the offer
        // give exactly that amount.
        offer.m_cReward.m_nMin = offer.m_cReward.m_nMax;
        offer.m_bPurchased = read.Bool(*entry, "Purchased", path + ".Purchased", false);
        // A purchased offer has nothing left to give, so its contents are not checked. One the
        // product cannot give is marked purchased and not dropped, so the product keeps its entry
        // in the shop.
        if (!offer.m_bPurchased && !ProductCanGive(tables, *product, offer.m_cReward)) {
            read.Note(path + " offers " + EnumName(offer.m_cReward.m_eRewardType) + " " +
                      std::to_string(offer.m_cReward.m_nValue) + " × " +
                      std::to_string(offer.m_cReward.m_nMax) + ", which product " +
                      std::to_string(product->m_nID) + " cannot give → purchased");
            offer.m_bPurchased = true;
        }
        record.m_listShop.push_back(offer);
    }
}

// Missing fields here fall back to fixed values that together describe no battle: start 0, no
// room, no result, no box.
void ReadBattle(const Reader& read, const DocMap& stored, PlayerRecord::Battle& battle) {
    const auto path = [](const char* key) { return std::string("Battle.") + key; };
    battle.m_nStartTime = read.Int(stored, "StartTime", path("StartTime"), 0, 0);
    battle.m_nEnemyRating =
        static_cast<int32_t>(read.Int(stored, "EnemyRating", path("EnemyRating"), 0, 0, kInt32Max));
    // An unknown type becomes FRIEND, the kind whose result carries no rating change and no gold.
    battle.m_eBattleType = static_cast<BATTLE_TYPE>(
        read.Choice(stored, "BattleType", path("BattleType"), ToInt(BATTLE_TYPE::FRIEND),
                    {ToInt(BATTLE_TYPE::RATING), ToInt(BATTLE_TYPE::FRIEND)}));
    battle.m_bAIMode = read.Bool(stored, "AIMode", path("AIMode"), false);
    battle.m_strRoomName = read.String(stored, "RoomName", path("RoomName"), "");
    battle.m_eResult =
        static_cast<BATTLE_RESULT>(read.Choice(stored, "Result", path("Result"), ToInt(BATTLE_RESULT::NONE),
                                               {ToInt(BATTLE_RESULT::NONE), ToInt(BATTLE_RESULT::WIN),
                                                ToInt(BATTLE_RESULT::LOSE), ToInt(BATTLE_RESULT::DRAW)}));
    // Unlike the start time, the enemy's rating and the gold, this has no lower bound, so a
    // negative change survives the reading.
    battle.m_nRatingChange = read.Int(stored, "RatingChange", path("RatingChange"), 0);
    battle.m_nGold = static_cast<int32_t>(read.Int(stored, "Gold", path("Gold"), 0, 0, kInt32Max));
    battle.m_bBox = read.Bool(stored, "Box", path("Box"), false);
}

// The values' rules between fields: the highest values are never below the current ones, and a
// full stock of keys has no refill running.
void HoldBetweenFields(const Reader& read, PlayerRecord& record) {
    // The highest value is raised and the current one is kept: a rating of 1200 with a highest of
    // 1000 gives 1200 for both. This needs both to have been read, as do the other two rules.
    if (record.m_nRatingHighest < record.m_nRating) {
        read.Note("UserData.RatingHighest " + std::to_string(record.m_nRatingHighest) + " → " +
                  std::to_string(record.m_nRating));
        record.m_nRatingHighest = record.m_nRating;
    }
    if (record.m_nWinningStreakHighest < record.m_nWinningStreak) {
        read.Note("UserData.WinningStreakHighest " + std::to_string(record.m_nWinningStreakHighest) + " → " +
                  std::to_string(record.m_nWinningStreak));
        record.m_nWinningStreakHighest = record.m_nWinningStreak;
    }
    if (record.m_nGoldenKey >= GameDefine::m_nGoldenKeyMax && record.m_nGoldenKeyTime != 0) {
        read.Note("UserData.GoldenKeyTime " + std::to_string(record.m_nGoldenKeyTime) +
                  " → 0 (the keys are full)");
        record.m_nGoldenKeyTime = 0;
    }
}

// Whether the stored value holds everything `written` says: each field of a map, at any depth,
// and any other value equal.
bool Holds(const DocValue* stored, const DocValue& written) {
    if (stored == nullptr) {
        return false;
    }
    const DocMap* fields = written.If<DocMap>();
    // A value that is not a map is compared whole, so an array with one changed element is not
    // held.
    if (fields == nullptr) {
        return *stored == written;
    }
    const DocMap* storedFields = stored->If<DocMap>();
    if (storedFields == nullptr) {
        return false;
    }
    // The test goes one way. Extra stored fields do not count: {Level 2, Quantity 3, Other 1}
    // holds {Level 2, Quantity 3}, but not the reverse. An empty written map is held by any stored
    // map.
    return std::all_of(fields->begin(), fields->end(), [&](const DocMap::Entry& entry) {
        return Holds(storedFields->Find(entry.first), entry.second);
    });
}

// Shared by Write and ChangedItems, so that what is compared has the same form as what is written.
DocMap ItemEntry(const PlayerRecord::Item& item) {
    return DocMap{{"Level", item.m_nLevel}, {"Quantity", item.m_nQuantity}};
}

DocMap WriteItems(const std::map<int32_t, PlayerRecord::Item>& items) {
    DocMap entries;
    for (const auto& [id, item] : items) {
        // An item at level 0 without pieces is left out. Reading fills it in again with the same
        // values, since only items that start at level 0 can be in that state after a reading.
        if (item.m_nLevel > 0 || item.m_nQuantity > 0) {
            entries.Set(std::to_string(id), ItemEntry(item));
        }
    }
    return entries;
}

// The entries of a "Char" or "Card" write the stored map does not hold: those of gained items, and
// those of stored items of the tables whose entries differ from what the record says.
DocMap ChangedItems(const std::map<int32_t, PlayerRecord::Item>& items, const DocValue* stored) {
    const DocMap* storedEntries = stored != nullptr ? stored->If<DocMap>() : nullptr;
    DocMap changed;
    const auto check = [&](int32_t id, const PlayerRecord::Item& item) {
        const std::string key = std::to_string(id);
        const DocValue entry = ItemEntry(item);
        // A stored value that is missing or no map counts as holding nothing, so the items the
        // player has are then all written.
        if (!Holds(storedEntries != nullptr ? storedEntries->Find(key) : nullptr, entry)) {
            changed.Set(key, entry);
        }
    };
    for (const auto& [id, item] : items) {
        const bool stored = storedEntries != nullptr && storedEntries->Find(std::to_string(id)) != nullptr;
        // An item now at level 0 without pieces still has to be checked when the document has an
        // entry for it. If the stored Quantity is 3 and the record says 0, leaving it out would
        // bring the 3 pieces back at the next reading.
        if (item.m_nLevel > 0 || item.m_nQuantity > 0 || stored) {
            check(id, item);
        }
    }
    return changed;
}

}  // namespace

void PlayerRecord::Item::AddPieces(int64_t nPieces) {
    // A negative amount takes pieces away, but the stock does not fall below 0.
    m_nQuantity = std::max<int64_t>(0, SaturatingAdd(m_nQuantity, nPieces));
    // Reaching kUnlockPieces at level 0 unlocks the item and spends that many: 2 pieces over the
    // threshold leave level 1 with 2. At a higher level the pieces only add up, and levelling is
    // not done here.
    if (m_nLevel == 0 && m_nQuantity >= kUnlockPieces) {
        m_nLevel = 1;
        m_nQuantity -= kUnlockPieces;
    }
}

// Compares m_nMin and m_nRate too, which Write does not store. An offer that has been through the
// document has m_nMin equal to m_nMax and so can differ from the one first made.
bool PlayerRecord::Offer::operator==(const Offer& other) const {
    const TableRewardInfo& a = m_cReward;
    const TableRewardInfo& b = other.m_cReward;
    return m_nShopID == other.m_nShopID && m_bPurchased == other.m_bPurchased &&
           a.m_eRewardType == b.m_eRewardType && a.m_nValue == b.m_nValue && a.m_nMin == b.m_nMin &&
           a.m_nMax == b.m_nMax && a.m_nRate == b.m_nRate;
}

PlayerRecord PlayerRecord::NewPlayer(const TableManager& tables, RandomSource& random, const std::string& uid,
                                     int32_t today) {
    PlayerRecord record = NewPlayerValues(tables);
    record.m_strUID = uid;
    // The day is set along with the first offers, so the daily reset waits for a later date and
    // does not replace them at once.
    record.m_nServerTimeDay = today;
    record.m_listShop = EconomyRules(tables, random).RollShop();
    return record;
}

PlayerRecord PlayerRecord::Read(const DocMap& document, const TableManager& tables,
                                std::vector<std::string>* repairs) {
    const Reader read(repairs);
    // The base for all that follows; an empty document gives exactly these values. No offers are
    // rolled here, so a record without a stored shop has none.
    PlayerRecord record = NewPlayerValues(tables);
    record.m_strUID = read.String(document, "UID", "UID", "");
    if (const DocMap* fields = read.Map(document, "UserData", "UserData", "the new player's values")) {
        ReadUserData(read, *fields, record);
    }
    if (const DocMap* stored = read.Map(document, "Char", "Char", "the new player's characters")) {
        ReadItems(read, *stored, "Char", record.m_dicChar, tables.GetDicChar());
    }
    if (const DocMap* stored = read.Map(document, "Card", "Card", "the new player's cards")) {
        ReadItems(read, *stored, "Card", record.m_dicCard, tables.GetDicCard());
    }
    // Has to follow the reading of "Char": before it, only the starting character would count as
    // owned and a valid choice could be replaced.
    HoldCharID(read, record);
    // Called even when there is no map of decks, since the decks the record starts with are
    // checked as well.
    ReadDecks(read, read.Map(document, "CardDeck", "CardDeck", "the new player's decks"), record);
    if (const DocMap* stored = read.Map(document, "Shop", "Shop", "no offers")) {
        ReadShop(read, *stored, tables, record);
    }
    if (const DocMap* stored = read.Map(document, "Battle", "Battle", "no battle")) {
        ReadBattle(read, *stored, record.m_cBattle);
    }
    // Comes after the single fields are held to their ranges, so the values compared here are
    // final.
    HoldBetweenFields(read, record);
    return record;
}

DocMap PlayerRecord::Write() const {
    DocMap document;
    document.Set("UID", m_strUID);
    // The names have to match those ReadUserData looks for. A field written under another name
    // would return to the new player's value at the next reading.
    document.Set("UserData", DocMap{
                                 {"NickName", GetNickName()},
                                 {"GoldenKey", m_nGoldenKey},
                                 {"GoldenKeyTime", m_nGoldenKeyTime},
                                 {"Gold", m_nGold},
                                 {"Crystal", m_nCrystal},
                                 {"CharID", m_nCharID},
                                 {"CardDeckId", m_nCardDeckId},
                                 {"Win", m_nWin},
                                 {"Lose", m_nLose},
                                 {"Draw", m_nDraw},
                                 {"Rating", m_nRating},
                                 {"WinningStreak", m_nWinningStreak},
                                 {"RatingHighest", m_nRatingHighest},
                                 {"WinningStreakHighest", m_nWinningStreakHighest},
                                 {"ServerTimeDay", m_nServerTimeDay},
                                 {"BattleRewardADCount", m_nBattleRewardADCount},
                                 {"ShopResetADTime", m_nShopResetADTime},
                                 {"Tutorial", m_bTutorial},
                             });
    document.Set("Char", WriteItems(m_dicChar));
    document.Set("Card", WriteItems(m_dicCard));
    DocMap decks;
    for (size_t d = 0; d < m_listCardDeck.size(); ++d) {
        // Decks are keyed by their index as text, "0" onwards, the form ReadDecks and FieldPolicy
        // look for. The order of the cards is kept.
        decks.Set(std::to_string(d), DocArray(m_listCardDeck[d].begin(), m_listCardDeck[d].end()));
    }
    document.Set("CardDeck", std::move(decks));
    DocMap offers;
    for (size_t i = 0; i < m_listShop.size(); ++i) {
        const Offer& offer = m_listShop[i];
        // The offers are numbered anew from 0, so one dropped in reading leaves no gap. RewardMax
        // alone is stored as the amount, from which ReadShop sets both bounds.
        offers.Set(std::to_string(i), DocMap{
                                          {"ShopID", offer.m_nShopID},
                                          {"RewardType", ToInt(offer.m_cReward.m_eRewardType)},
                                          {"RewardValue", offer.m_cReward.m_nValue},
                                          {"RewardMax", offer.m_cReward.m_nMax},
                                          {"Purchased", offer.m_bPurchased},
                                      });
    }
    document.Set("Shop", std::move(offers));
    document.Set("Battle", DocMap{
                               {"StartTime", m_cBattle.m_nStartTime},
                               {"EnemyRating", m_cBattle.m_nEnemyRating},
                               {"BattleType", ToInt(m_cBattle.m_eBattleType)},
                               {"AIMode", m_cBattle.m_bAIMode},
                               {"RoomName", m_cBattle.m_strRoomName},
                               {"Result", ToInt(m_cBattle.m_eResult)},
                               {"RatingChange", m_cBattle.m_nRatingChange},
                               {"Gold", m_cBattle.m_nGold},
                               {"Box", m_cBattle.m_bBox},
                           });
    return document;
}

DocMap PlayerRecord::Changes(const PlayerRecord& before) const {
    // Compares two records, so a repair made while reading `before` is in both and does not show.
    // Passing the stored document to the other overload brings such repairs into the changes.
    return Changes(before.Write());
}

DocMap PlayerRecord::Changes(const DocMap& stored) const {
    const DocMap written = Write();
    DocMap changes;
    for (const auto& [name, value] : written) {
        const DocValue* old = stored.Find(name);
        // The UID says whose document this is and is not among the changes, even if the stored one
        // differs.
        if (name == "UID") {
            continue;
        }
        // These two go whole: one offer turned purchased brings the complete "Shop" map with it.
        // The other groups are narrowed to the entries that differ.
        if (name == "Shop" || name == "Battle") {
            if (!Holds(old, value)) {
                changes.Set(name, value);
            }
            continue;
        }
        DocMap changed;
        if (name == "Char" || name == "Card") {
            // Taken from the record's items and not from `value`, because WriteItems leaves out
            // items at level 0 without pieces, and those may still have a stored entry to
            // overwrite.
            changed = ChangedItems(name == "Char" ? m_dicChar : m_dicCard, old);
        } else {
            const DocMap* oldFields = old != nullptr ? old->If<DocMap>() : nullptr;
            // Write sets the groups that reach this line, "UserData" and "CardDeck", as maps, so
            // the pointer is not null.
            for (const auto& [key, field] : *value.If<DocMap>()) {
                if (!Holds(oldFields != nullptr ? oldFields->Find(key) : nullptr, field)) {
                    changed.Set(key, field);
                }
            }
        }
        // A group without differences is left out, so a record equal to what is stored gives an
        // empty map and nothing to save.
        if (!changed.empty()) {
            changes.Set(name, std::move(changed));
        }
    }
    return changes;
}

// Null means that the tables have no such character. One not owned is found, at level 0, so
// callers asking about ownership have to look at the level too.
const PlayerRecord::Item* PlayerRecord::FindChar(int32_t id) const {
    auto found = m_dicChar.find(id);
    return found != m_dicChar.end() ? &found->second : nullptr;
}

const PlayerRecord::Item* PlayerRecord::FindCard(int32_t id) const {
    auto found = m_dicCard.find(id);
    return found != m_dicCard.end() ? &found->second : nullptr;
}

PlayerRecord::Item* PlayerRecord::FindChar(int32_t id) {
    // Reuses the const lookup. Casting the const away is allowed because this overload runs on a
    // record that is not const.
    return const_cast<Item*>(std::as_const(*this).FindChar(id));
}

PlayerRecord::Item* PlayerRecord::FindCard(int32_t id) {
    return const_cast<Item*>(std::as_const(*this).FindCard(id));
}

std::optional<int32_t> PlayerRecord::ParseID(const std::string& key) {
    int64_t id = 0;
    // Accepts just the form std::to_string gives, so that two keys cannot mean one id: "7" and "0"
    // pass, "007" does not. Ten digits at most also keep the sum below far inside 64 bits.
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) {
        return std::nullopt;
    }
    for (const char c : key) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        id = id * 10 + (c - '0');
    }
    // Ten digits can still exceed 32 bits: "2147483647" is an id, "2147483648" is not.
    return id <= kInt32Max ? std::optional<int32_t>(static_cast<int32_t>(id)) : std::nullopt;
}

int32_t PlayerRecord::TopLevel(RARITY_TYPE eRarity) {
    // Each step of rarity lowers the top level by 2, so rarity 3 ends 6 below m_nCardMaxLevel. A
    // rarity value below 0 counts as 0 and cannot raise the top above the maximum.
    return GameDefine::m_nCardMaxLevel - 2 * std::max(0, ToInt(eRarity));
}

// An empty string means the deck may be used; otherwise the text names the first fault. The size
// is checked first, then for each card in turn whether it exists, is owned and is new to the deck.
std::string PlayerRecord::DeckFault(const std::vector<int32_t>& deck) const {
    if (deck.size() != kDeckSize) {
        return "it holds " + std::to_string(deck.size()) + " cards, not " + std::to_string(kDeckSize);
    }
    std::set<int32_t> seen;
    for (const int32_t id : deck) {
        const Item* card = FindCard(id);
        if (card == nullptr) {
            return "card " + std::to_string(id) + " is no card of the tables";
        }
        if (card->m_nLevel <= 0) {
            return "card " + std::to_string(id) + " is not owned";
        }
        if (!seen.insert(id).second) {
            return "card " + std::to_string(id) + " is in it twice";
        }
    }
    return {};
}

std::string PlayerRecord::GetNickName() const {
    // The counterpart of the reading in ReadUserData: an empty name leaves as the placeholder, and
    // the placeholder comes back as empty.
    return m_strNickName.empty() ? GameDefine::m_strNoNickname : m_strNickName;
}

void PlayerRecord::SetGoldenKey(int64_t nGoldenKey) {
    m_nGoldenKey = std::max<int64_t>(0, nGoldenKey);
    // Full keys stop the refill, the rule HoldBetweenFields applies to a stored record. Below the
    // maximum the time is left as it is, so starting a refill is up to the caller.
    if (m_nGoldenKey >= GameDefine::m_nGoldenKeyMax) {
        m_nGoldenKeyTime = 0;
    }
}

void PlayerRecord::SetRating(int32_t nRating) {
    // A loss larger than the rating ends at 0: a player at 10 who loses 30 is set to -20 and held
    // to 0. The highest is updated from the held value.
    m_nRating = std::max(0, nRating);
    m_nRatingHighest = std::max(m_nRatingHighest, m_nRating);
}

void PlayerRecord::SetWinningStreak(int64_t nWinningStreak) {
    m_nWinningStreak = nWinningStreak;
    // Setting the streak to 0 after a loss leaves the highest as it was, since it only rises here.
    m_nWinningStreakHighest = std::max(m_nWinningStreakHighest, m_nWinningStreak);
}
