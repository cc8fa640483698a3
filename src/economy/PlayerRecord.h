#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/GameEnums.h"
#include "platform/services/DocValue.h"
#include "tables/TableRewardInfo.h"

class TableManager;
class RandomSource;

// A player's document ("User/{uid}") as the economy's rules see it: the layout the game reads
// ("UID", "UserData", "Char", "Card", "CardDeck", "Shop", "Battle"), every value held to its range.
// The rules change a record; Changes() names what changed as one merged write.
class PlayerRecord {
public:
    static constexpr size_t kDeckSize = 8;
    // What a new player owns: the first character, and the cards of every deck.
    static constexpr int32_t kFirstCharID = 40001;
    static constexpr std::array<int32_t, kDeckSize> kNewUserDeck = {10001, 10002, 10003, 10004,
                                                                    20001, 21001, 30002, 31001};

    struct Item {
        // Pieces that unlock an item that is not owned.
        static constexpr int64_t kUnlockPieces = 10;

        int32_t m_nLevel = 0;  // 0: not owned
        int64_t m_nQuantity = 0;
        bool operator==(const Item&) const = default;

        // Pieces gained (the sum saturates); ten of them unlock an item that is not owned.
        void AddPieces(int64_t nPieces);
    };
    struct Offer {
        int32_t m_nShopID = 0;
        TableRewardInfo m_cReward;  // rolled: m_nMin == m_nMax
        bool m_bPurchased = false;
        bool operator==(const Offer& other) const;
    };
    // The battle the player is in; a start time of 0 means none. After a settled rating battle the
    // room's name stays with its outcome, and `m_bBox` says whether a won battle's box is unopened.
    struct Battle {
        int64_t m_nStartTime = 0;
        int32_t m_nEnemyRating = 0;
        BATTLE_TYPE m_eBattleType = BATTLE_TYPE::FRIEND;
        bool m_bAIMode = false;
        std::string m_strRoomName;
        BATTLE_RESULT m_eResult = BATTLE_RESULT::NONE;
        int64_t m_nRatingChange = 0;
        int32_t m_nGold = 0;
        bool m_bBox = false;
        bool operator==(const Battle&) const = default;
    };

    // A new player of `uid`: the values the game starts with, the first character and deck owned,
    // today's offers rolled with `random`.
    static PlayerRecord NewPlayer(const TableManager& tables, RandomSource& random, const std::string& uid,
                                  int32_t today);
    // A stored document. A value of the wrong type or out of its range becomes the nearest allowed
    // one (a missing one the new player's), and each such repair is named in `repairs`; an entry of
    // an id the tables lack is left out (merged writes keep it stored, unused).
    static PlayerRecord Read(const DocMap& document, const TableManager& tables,
                             std::vector<std::string>* repairs);

    // The whole document. Characters and cards that were never gained (level 0, no pieces) are
    // left out, as the game has always stored them.
    DocMap Write() const;
    // A merged write of what differs from `before`: each changed "UserData" field, each changed
    // "Char" and "Card" entry, each changed deck, and "Shop" and "Battle" whole when they changed.
    DocMap Changes(const PlayerRecord& before) const;
    // The same against the stored document itself: what makes it hold this record, the repairs of
    // Read included. Its entries of ids the tables lack are left as they are.
    DocMap Changes(const DocMap& stored) const;

    const Item* FindChar(int32_t id) const;
    const Item* FindCard(int32_t id) const;
    Item* FindChar(int32_t id);
    Item* FindCard(int32_t id);

    // The highest stored level of an item of that rarity: the display level max(1, level) +
    // 2 × rarity reaches GameDefine::m_nCardMaxLevel.
    static int32_t TopLevel(RARITY_TYPE eRarity);
    // The id a "Char" or "Card" entry's key names: decimal digits as the store writes them.
    static std::optional<int32_t> ParseID(const std::string& key);
    // Why `deck` cannot be a deck of this player (kDeckSize distinct owned cards); empty when it can.
    std::string DeckFault(const std::vector<int32_t>& deck) const;
    // The name others see: GameDefine::m_strNoNickname while the player has none.
    std::string GetNickName() const;

    // The values' own rules: keys never below 0, and a full stock stops the refill; the rating
    // never below 0 and the highest values raised with the current ones.
    void SetGoldenKey(int64_t nGoldenKey);
    void SetRating(int32_t nRating);
    void SetWinningStreak(int64_t nWinningStreak);

    std::string m_strUID;
    // Empty while the player has chosen none; written as GameDefine::m_strNoNickname.
    std::string m_strNickName;
    int64_t m_nGold = 0;
    int64_t m_nCrystal = 0;
    int64_t m_nGoldenKey = 0;
    int64_t m_nGoldenKeyTime = 0;
    int32_t m_nCharID = 0;
    int32_t m_nCardDeckId = 0;
    int64_t m_nWin = 0;
    int64_t m_nLose = 0;
    int64_t m_nDraw = 0;
    int32_t m_nRating = 0;
    int64_t m_nWinningStreak = 0;
    int32_t m_nRatingHighest = 0;
    int64_t m_nWinningStreakHighest = 0;
    int32_t m_nServerTimeDay = 0;
    int32_t m_nBattleRewardADCount = 0;
    int64_t m_nShopResetADTime = 0;
    bool m_bTutorial = true;
    // By id, every character and card of the tables (the normal attack aside).
    std::map<int32_t, Item> m_dicChar;
    std::map<int32_t, Item> m_dicCard;
    // GameDefine::m_nCardDeckCount decks of kDeckSize card ids.
    std::vector<std::vector<int32_t>> m_listCardDeck;
    std::vector<Offer> m_listShop;
    Battle m_cBattle;
};
