/*
 * Turns a player's record into the fighter that is announced for a battle, and words the
 * differences between two such fighters. Of reads the chosen character, deck, name and rating and
 * takes its collection bonus from BonusOf. Difference passes each field through a helper that
 * returns an empty string for equal values, so an empty total means that the two agree. Nothing
 * here changes the record.
 */
#include "economy/BattleFighter.h"

#include <algorithm>
#include <type_traits>

#include "economy/PlayerRecord.h"
#include "frame/GameDefine.h"
#include "frame/GameEnums.h"
#include "tables/TableManager.h"

namespace {

// An item that the record lacks counts as level 0.
int32_t LevelOf(const PlayerRecord::Item* item) {
    return item != nullptr ? item->m_nLevel : 0;
}

// The list of `name`, and how it differs when it does.
template <class List>
std::string ListDifference(const char* name, const List& announced, const List& stored) {
    // With both ends given, lists of different lengths differ too, and order counts: [1,2] is not
    // [2,1]. The bonus floats are compared exactly, so both sides must come from the same
    // computation.
    if (std::equal(announced.begin(), announced.end(), stored.begin(), stored.end())) {
        return {};
    }
    const auto text = [](const List& list) {
        std::string out;
        for (const auto& value : list) {
            out += (out.empty() ? "" : ",") + std::to_string(value);
        }
        return "[" + out + "]";
    };
    return std::string(name) + " " + text(announced) + " (stored " + text(stored) + ")";
}

template <class T>
std::string ValueDifference(const char* name, const T& announced, const T& stored) {
    if (announced == stored) {
        return {};
    }
    const auto text = [](const T& value) {
        // std::to_string takes no string, so the branch must be chosen at compile time.
        if constexpr (std::is_same_v<T, std::string>) {
            return "\"" + value + "\"";
        } else {
            return std::to_string(value);
        }
    };
    return std::string(name) + " " + text(announced) + " (stored " + text(stored) + ")";
}

}  // namespace

BattleFighter::CollectionBonus BattleFighter::BonusOf(const PlayerRecord& record,
                                                      const TableManager& tables) {
    int32_t charLevels = 0;
    for (const auto& [id, item] : record.m_dicChar) {
        // Level 1 is the base and adds nothing, and level 0 must not subtract: levels 3, 1 and 0
        // add up to 2.
        if (item.m_nLevel > 0) {
            charLevels += item.m_nLevel - 1;
        }
    }
    int32_t cardLevels[ToInt(CARD_TYPE::MAX)] = {};
    for (const auto& [id, item] : record.m_dicCard) {
        const TableCardInfo* info = tables.GetCard(id);
        // A card that the tables lack gets -1, which the range check below keeps out of the array.
        const int32_t type = info != nullptr ? ToInt(info->m_eCardType) : -1;
        if (item.m_nLevel > 0 && type >= 0 && type < ToInt(CARD_TYPE::MAX)) {
            cardLevels[type] += item.m_nLevel - 1;
        }
    }
    // The order is that of CollectionBonus: attack, speed, defence, HP.
    return {static_cast<float>(charLevels) * GameDefine::m_fStatCollectionAttack,
            static_cast<float>(cardLevels[ToInt(CARD_TYPE::STAT)]) * GameDefine::m_fStatCollectionSpeed,
            static_cast<float>(cardLevels[ToInt(CARD_TYPE::BUFF)]) * GameDefine::m_fStatCollectionDefense,
            static_cast<float>(cardLevels[ToInt(CARD_TYPE::ACTION)]) * GameDefine::m_fStatCollectionHP};
}

ProtoBattleUser BattleFighter::Of(const PlayerRecord& record, const TableManager& tables) {
    ProtoBattleUser user;
    user.set_ncharid(record.m_nCharID);
    user.set_ncharlevel(LevelOf(record.FindChar(record.m_nCharID)));
    user.set_strnickname(record.GetNickName());
    user.set_nrating(record.m_nRating);
    const size_t deck = static_cast<size_t>(record.m_nCardDeckId);
    // A deck id outside the stored decks leaves both card lists empty.
    if (record.m_nCardDeckId >= 0 && deck < record.m_listCardDeck.size()) {
        for (const int32_t id : record.m_listCardDeck[deck]) {
            user.add_listcardid(id);
            // Ids and levels are added in pairs, so equal positions in the two lists belong
            // together.
            user.add_listcardlevel(LevelOf(record.FindCard(id)));
        }
    }
    for (const float value : BonusOf(record, tables)) {
        user.add_liststatcollection(value);
    }
    return user;
}

std::string BattleFighter::Difference(const ProtoBattleUser& announced, const ProtoBattleUser& stored) {
    std::string text;
    for (const std::string& part :
         {ValueDifference("character", announced.ncharid(), stored.ncharid()),
          ValueDifference("character level", announced.ncharlevel(), stored.ncharlevel()),
          ListDifference("cards", announced.listcardid(), stored.listcardid()),
          ListDifference("card levels", announced.listcardlevel(), stored.listcardlevel()),
          ListDifference("collection bonus", announced.liststatcollection(), stored.liststatcollection()),
          ValueDifference("name", announced.strnickname(), stored.strnickname()),
          ValueDifference("rating", announced.nrating(), stored.nrating())}) {
        // Only differing fields are joined, as in: character 3 (stored 1); rating 1200 (stored
        // 1100).
        if (!part.empty()) {
            text += (text.empty() ? "" : "; ") + part;
        }
    }
    return text;
}
