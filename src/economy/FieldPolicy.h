#pragma once

#include <string>

#include "economy/PlayerRecord.h"
#include "platform/services/DocValue.h"

// Which fields of the player's document a client may write itself: what the player chooses. Only
// "UserData" "CharID" (an owned character), "CardDeckId" (a deck that exists), "Tutorial" (false,
// when the tutorial ends), and "CardDeck" decks (kDeckSize distinct owned cards each). Everything
// else is the host's to change by an operation.
class FieldPolicy {
public:
    struct Verdict {
        int32_t m_nCode = 0;  // OK, FIELD_NOT_WRITABLE or FIELD_INVALID
        std::string m_strReason;
        bool ok() const { return m_nCode == 0; }
    };
    // A merged write of `fields` onto the player whose stored record is `record`: the first field
    // refused decides, named by its path ("UserData.Gold", "CardDeck.2").
    static Verdict Check(const DocMap& fields, const PlayerRecord& record);
};
