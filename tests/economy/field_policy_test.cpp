// What a client may write of its player's document itself: the chosen character, the chosen deck,
// the decks and the tutorial's end; everything else is refused, naming the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "economy/FieldPolicy.h"

namespace {

// Checks which writes to a player's document FieldPolicy::Check lets a client make, judged against
// what the player owns. A table of cases pairs a set of fields with the expected code and the path
// the reason must start with; a second test walks the profile of a real record, so its field names
// come from the document and not from a list kept here. FIELD_NOT_WRITABLE answers for a place the
// client may not touch, FIELD_INVALID for a permitted place given an unacceptable value. Both
// tests depend on the ownership that SetUp adds to the record.
class FieldPolicyTest : public EconomyTest {
protected:
    // Both lookups are dereferenced directly, so the record must already hold entries for these
    // ids; raising the level is what makes them count as owned. Without it the cases that choose
    // 41001 or put 11001 in a deck would be refused.
    void SetUp() override {
        // Owned besides the starting ones: character 41001 and card 11001.
        m_cRecord.FindChar(41001)->m_nLevel = 1;
        m_cRecord.FindCard(11001)->m_nLevel = 2;
    }
    // Builds number elements only; the case with a card as text therefore spells out its DocArray
    // by hand.
    static DocArray Deck(std::vector<int64_t> ids) { return DocArray(ids.begin(), ids.end()); }
};

struct WriteCase {
    const char* name;
    DocMap fields;
    int32_t code;
    std::string path;  // named at the start of the reason
};

TEST_F(FieldPolicyTest, OnlyWhatThePlayerChoosesIsWritable) {
    // Eight different owned cards, the one deck size accepted: the cases below refuse seven and
    // nine.
    const DocArray owned = Deck({11001, 10002, 10003, 10004, 20001, 21001, 30002, 31001});
    // Some neighbouring cases differ on purpose. Deck 5 is an invalid value for CardDeckId, whose
    // range is 0 to 4, but as a key of CardDeck it is a field that is not writable. An emptied
    // UserData is not writable, while an emptied CardDeck is invalid. The id (1 << 32) + 40001
    // would become the owned 40001 if cut to 32 bits, so it must be judged at full width. Gold is
    // named ahead of Crystal, which follows the order written and not the alphabet.
    const WriteCase cases[] = {
        {"nothing", DocMap{}, sv::OK, ""},
        {"an owned character", DocMap{{"UserData", DocMap{{"CharID", 41001}}}}, sv::OK, ""},
        {"a deck", DocMap{{"UserData", DocMap{{"CardDeckId", 4}}}}, sv::OK, ""},
        {"the tutorial's end", DocMap{{"UserData", DocMap{{"Tutorial", false}}}}, sv::OK, ""},
        {"a deck of owned cards", DocMap{{"CardDeck", DocMap{{"2", owned}}}}, sv::OK, ""},
        {"all a client writes at once",
         DocMap{{"UserData", DocMap{{"CharID", 40001}, {"CardDeckId", 0}}},
                {"CardDeck", DocMap{{"0", owned}, {"4", owned}}}},
         sv::OK, ""},

        {"a top-level field of the host's", DocMap{{"Shop", DocMap{}}}, sv::FIELD_NOT_WRITABLE, "Shop"},
        {"the battle", DocMap{{"Battle", DocMap{{"StartTime", 0}}}}, sv::FIELD_NOT_WRITABLE, "Battle"},
        {"a card's level", DocMap{{"Card", DocMap{{"21001", DocMap{{"Level", 11}}}}}}, sv::FIELD_NOT_WRITABLE,
         "Card"},
        {"a character's pieces", DocMap{{"Char", DocMap{{"40001", DocMap{{"Quantity", 1000000}}}}}},
         sv::FIELD_NOT_WRITABLE, "Char"},
        {"the account id", DocMap{{"UID", "someone-else"}}, sv::FIELD_NOT_WRITABLE, "UID"},
        {"a name of no field", DocMap{{"Cheat", 1}}, sv::FIELD_NOT_WRITABLE, "Cheat"},
        {"the profile replaced by a value", DocMap{{"UserData", 5}}, sv::FIELD_NOT_WRITABLE, "UserData"},
        {"the profile emptied", DocMap{{"UserData", DocMap{}}}, sv::FIELD_NOT_WRITABLE, "UserData"},
        {"a nickname", DocMap{{"UserData", DocMap{{"NickName", "Sparky"}}}}, sv::FIELD_NOT_WRITABLE,
         "UserData.NickName"},
        {"the first field refused is named",
         DocMap{{"UserData", DocMap{{"CharID", 41001}, {"Gold", 1000000000}, {"Crystal", 5}}}},
         sv::FIELD_NOT_WRITABLE, "UserData.Gold"},
        {"a deck that does not exist", DocMap{{"CardDeck", DocMap{{"5", owned}}}}, sv::FIELD_NOT_WRITABLE,
         "CardDeck.5"},

        {"a character not owned", DocMap{{"UserData", DocMap{{"CharID", 43002}}}}, sv::FIELD_INVALID,
         "UserData.CharID"},
        {"a character the tables lack", DocMap{{"UserData", DocMap{{"CharID", 99999}}}}, sv::FIELD_INVALID,
         "UserData.CharID"},
        {"a character as text", DocMap{{"UserData", DocMap{{"CharID", "40001"}}}}, sv::FIELD_INVALID,
         "UserData.CharID"},
        {"a character past 32 bits", DocMap{{"UserData", DocMap{{"CharID", (int64_t{1} << 32) + 40001}}}},
         sv::FIELD_INVALID, "UserData.CharID"},
        {"a deck past the last", DocMap{{"UserData", DocMap{{"CardDeckId", 5}}}}, sv::FIELD_INVALID,
         "UserData.CardDeckId"},
        {"a deck before the first", DocMap{{"UserData", DocMap{{"CardDeckId", -1}}}}, sv::FIELD_INVALID,
         "UserData.CardDeckId"},
        {"the tutorial begun again", DocMap{{"UserData", DocMap{{"Tutorial", true}}}}, sv::FIELD_INVALID,
         "UserData.Tutorial"},
        {"the tutorial as a number", DocMap{{"UserData", DocMap{{"Tutorial", 0}}}}, sv::FIELD_INVALID,
         "UserData.Tutorial"},
        {"a deck of seven",
         DocMap{{"CardDeck", DocMap{{"1", Deck({10001, 10002, 10003, 10004, 20001, 21001, 30002})}}}},
         sv::FIELD_INVALID, "CardDeck.1"},
        {"a deck of nine",
         DocMap{{"CardDeck",
                 DocMap{{"1", Deck({10001, 10002, 10003, 10004, 20001, 21001, 30002, 31001, 11001})}}}},
         sv::FIELD_INVALID, "CardDeck.1"},
        {"a card twice",
         DocMap{{"CardDeck", DocMap{{"1", Deck({10001, 10001, 10003, 10004, 20001, 21001, 30002, 31001})}}}},
         sv::FIELD_INVALID, "CardDeck.1"},
        {"a card not owned",
         DocMap{{"CardDeck", DocMap{{"1", Deck({10001, 13001, 10003, 10004, 20001, 21001, 30002, 31001})}}}},
         sv::FIELD_INVALID, "CardDeck.1"},
        {"the normal attack",
         DocMap{{"CardDeck", DocMap{{"1", Deck({10001, 10000, 10003, 10004, 20001, 21001, 30002, 31001})}}}},
         sv::FIELD_INVALID, "CardDeck.1"},
        {"a card as text",
         DocMap{
             {"CardDeck", DocMap{{"1", DocArray{"10001", 10002, 10003, 10004, 20001, 21001, 30002, 31001}}}}},
         sv::FIELD_INVALID, "CardDeck.1"},
        {"a deck as a map", DocMap{{"CardDeck", DocMap{{"1", DocMap{{"0", 10001}}}}}}, sv::FIELD_INVALID,
         "CardDeck.1"},
        {"the decks replaced by a value", DocMap{{"CardDeck", "none"}}, sv::FIELD_INVALID, "CardDeck"},
        {"the decks emptied", DocMap{{"CardDeck", DocMap{}}}, sv::FIELD_INVALID, "CardDeck"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldPolicy::Verdict verdict = FieldPolicy::Check(c.fields, m_cRecord);
        EXPECT_EQ(verdict.m_nCode, c.code) << verdict.m_strReason;
        if (c.code == sv::OK) {
            EXPECT_TRUE(verdict.m_strReason.empty());
        } else {
            // rfind with position 0 tests for a prefix: it gives 0 when the reason starts with the
            // path and npos otherwise. The added space ends the path, so a reason about
            // "CardDeck.1" cannot pass where "CardDeck" is expected.
            EXPECT_EQ(verdict.m_strReason.rfind(c.path + " ", 0), 0u) << verdict.m_strReason;
        }
    }
}

// Every field of the profile but the three a player chooses is the host's.
TEST_F(FieldPolicyTest, EveryOtherProfileFieldIsRefusedByName) {
    const DocMap document = m_cRecord.Write();
    // The reference points into document, which therefore has to stay a named local for as long as
    // the loop runs.
    const DocMap& profile = *document.Find("UserData")->If<DocMap>();
    int refused = 0;
    for (const auto& [key, value] : profile) {
        if (key == "CharID" || key == "CardDeckId" || key == "Tutorial") {
            continue;
        }
        // Each field goes in alone and with the value it already has, so the refusal rests on the
        // name and not on any change, and no other field can be the one reported.
        const FieldPolicy::Verdict verdict =
            FieldPolicy::Check(DocMap{{"UserData", DocMap{{key, value}}}}, m_cRecord);
        EXPECT_EQ(verdict.m_nCode, sv::FIELD_NOT_WRITABLE) << key;
        EXPECT_EQ(verdict.m_strReason, "UserData." + key + " is the host's to change");
        ++refused;
    }
    // Guards against a loop that passes because it met too few fields. A field added to or dropped
    // from the written profile changes the count, so whoever does that has to decide here whether
    // the client may write it.
    EXPECT_EQ(refused, 15);
}

}  // namespace
