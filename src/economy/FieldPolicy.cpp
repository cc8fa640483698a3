/*
 * Judges a client's write against the stored record without changing either, and stops at the
 * first field it refuses. Check sorts the top-level names: the player's own values go to
 * CheckUserData, the decks to CheckDecks, and other names are refused at once. A helper's default
 * Verdict has code 0 and means that its whole map passed, so Check goes on to the next name.
 */
#include "economy/FieldPolicy.h"

#include <limits>
#include <vector>

#include "frame/GameDefine.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

FieldPolicy::Verdict NotWritable(const std::string& path) {
    return {sv::FIELD_NOT_WRITABLE, path + " is the host's to change"};
}

FieldPolicy::Verdict Invalid(const std::string& path, const std::string& why) {
    return {sv::FIELD_INVALID, path + " " + why};
}

// An integer of 32 bits, as the game stores ids.
const int64_t* Int32(const DocValue& value) {
    // Null stands for a value of another type as well as for an integer out of range. The callers
    // cast the number to int32_t after this test, and without it 4294967297 would wrap to id 1.
    const int64_t* number = value.If<int64_t>();
    return number != nullptr && *number >= std::numeric_limits<int32_t>::min() &&
                   *number <= std::numeric_limits<int32_t>::max()
               ? number
               : nullptr;
}

FieldPolicy::Verdict CheckUserData(const DocMap& fields, const PlayerRecord& record) {
    for (const auto& [key, value] : fields) {
        const std::string path = "UserData." + key;
        if (key == "CharID") {
            const int64_t* id = Int32(value);
            const PlayerRecord::Item* character =
                id != nullptr ? record.FindChar(static_cast<int32_t>(*id)) : nullptr;
            // The record keeps an entry at level 0 for a character not yet owned, so finding the
            // id is not enough.
            if (character == nullptr || character->m_nLevel <= 0) {
                return Invalid(path, "names no character the player owns");
            }
        } else if (key == "CardDeckId") {
            const int64_t* deck = value.If<int64_t>();
            if (deck == nullptr || *deck < 0 || *deck >= GameDefine::m_nCardDeckCount) {
                return Invalid(
                    path, "names no deck (0 to " + std::to_string(GameDefine::m_nCardDeckCount - 1) + ")");
            }
        } else if (key == "Tutorial") {
            const bool* flag = value.If<bool>();
            // True is refused, so a finished tutorial cannot be reopened by a write.
            if (flag == nullptr || *flag) {
                return Invalid(path, "may only become false, when the tutorial ends");
            }
        } else {
            return NotWritable(path);
        }
    }
    return {};
}

FieldPolicy::Verdict CheckDecks(const DocMap& decks, const PlayerRecord& record) {
    for (const auto& [key, value] : decks) {
        const std::string path = "CardDeck." + key;
        bool known = false;
        // The key is compared as text with each deck number, so "01" or "+1" is refused although
        // it would parse as 1.
        for (int32_t d = 0; d < GameDefine::m_nCardDeckCount && !known; ++d) {
            known = key == std::to_string(d);
        }
        if (!known) {
            return NotWritable(path);
        }
        const DocArray* ids = value.If<DocArray>();
        if (ids == nullptr) {
            return Invalid(path, "is no list of card ids");
        }
        std::vector<int32_t> deck;
        for (const DocValue& id : *ids) {
            const int64_t* number = Int32(id);
            if (number == nullptr) {
                return Invalid(path, "holds a value that is no card id");
            }
            deck.push_back(static_cast<int32_t>(*number));
        }
        // ReadDecks uses the same test, so a deck accepted here is not mended at the next reading
        // while its cards stay owned.
        if (const std::string fault = record.DeckFault(deck); !fault.empty()) {
            return Invalid(path, "cannot be a deck: " + fault);
        }
    }
    return {};
}

}  // namespace

FieldPolicy::Verdict FieldPolicy::Check(const DocMap& fields, const PlayerRecord& record) {
    for (const auto& [name, value] : fields) {
        const DocMap* map = value.If<DocMap>();
        if (name == "UserData") {
            // Anything but a map of fields, an empty one too, would replace every field of it.
            if (map == nullptr || map->empty()) {
                return NotWritable(name);
            }
            if (Verdict verdict = CheckUserData(*map, record); !verdict.ok()) {
                return verdict;
            }
        } else if (name == "CardDeck") {
            // The name itself is writable, so a wrong shape here is FIELD_INVALID, while for
            // "UserData" it is FIELD_NOT_WRITABLE.
            if (map == nullptr || map->empty()) {
                return Invalid(name, "is no map of decks");
            }
            if (Verdict verdict = CheckDecks(*map, record); !verdict.ok()) {
                return verdict;
            }
        } else {
            return NotWritable(name);
        }
    }
    return {};
}
