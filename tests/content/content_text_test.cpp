// The text and nickname tables: every text the game shows exists in both languages and fits.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/ContentTables.h"
#include "frame/EnumInfo.h"
#include "frame/GameEnums.h"

namespace content {
namespace {

bool Blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::set<std::string> Placeholders(const std::string& s) {
    static const std::regex kPlaceholder(R"(\{[0-9]+\})");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), kPlaceholder); it != std::sregex_iterator();
         ++it) {
        found.insert(it->str());
    }
    return found;
}

// Every text id the game looks up by a fixed number or derives from another table.
std::set<int32_t> RequiredTextIds() {
    std::set<int32_t> ids;
    for (int32_t id = 1; id <= 143; ++id) {
        ids.insert(id);
    }
    for (int32_t id = 160; id <= 166; ++id) {
        ids.insert(id);  // the rewarded advertisement
    }
    for (int32_t id = 70001; id <= 70015; ++id) {
        ids.insert(id);  // one tutorial panel per step
    }
    for (const auto& m : EnumInfo<SKILL_TYPE>::members) {
        if (m.value != SKILL_TYPE::NONE && m.value != SKILL_TYPE::MAX) {
            ids.insert(static_cast<int32_t>(m.value));  // skill names, 200007 and 400001 to 400004 among them
        }
    }
    for (int32_t id : CardIds()) {
        ids.insert(id);       // name
        ids.insert(id + 10);  // description
    }
    for (int32_t id : CharIds()) {
        ids.insert(id);       // name
        ids.insert(id + 10);  // passive skill
    }
    for (const auto& row : Rows("Shop")) {
        ids.insert(Int(row, "id"));
    }
    return ids;
}

TEST(ContentText, EveryTextTheGameLooksUpExistsInBothLanguages) {
    std::vector<std::string> faults;
    for (int32_t id : RequiredTextIds()) {
        auto it = Texts().find(id);
        if (it == Texts().end()) {
            faults.push_back(std::to_string(id) + " missing");
            continue;
        }
        if (Blank(it->second.korea)) {
            faults.push_back(std::to_string(id) + " has no Korean");
        }
        if (Blank(it->second.english)) {
            faults.push_back(std::to_string(id) + " has no English");
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(ContentText, IdsOutsideTheTipRangeAreUniqueAndTipsAlternate) {
    std::set<int32_t> seen;
    std::vector<int32_t> repeated;
    int tips = 0;
    for (const auto& row : Rows("Text")) {
        const int32_t id = Int(row, "id");
        if (id >= 60000 && id <= 69999) {
            ++tips;
            EXPECT_FALSE(Blank(Str(row, "korea")) || Blank(Str(row, "english"))) << "tip " << id;
            continue;
        }
        if (!seen.insert(id).second) {
            repeated.push_back(id);
        }
    }
    EXPECT_TRUE(repeated.empty()) << ::testing::PrintToString(repeated);
    // With two tips or more, two tips in a row are never the same one.
    EXPECT_GE(tips, 2);
}

TEST(ContentText, BothLanguagesUseTheSamePlaceholders) {
    for (const auto& [id, text] : Texts()) {
        EXPECT_EQ(Placeholders(text.korea), Placeholders(text.english)) << "text " << id;
    }
    // Texts the game formats with one value.
    for (int32_t id : {88, 106, 107, 165}) {
        ASSERT_TRUE(Texts().count(id)) << id;
        EXPECT_TRUE(Placeholders(Texts().at(id).korea).count("{0}")) << "text " << id;
    }
}

TEST(ContentText, ButtonLabelsFitTheirButtons) {
    // Labels of buttons and tabs; a Hangul syllable is about two Latin letters wide.
    const int32_t labels[] = {1,  23,  24,  25,  44,  45,  46,  47,  48,  53,  54,  66,  74,  97,
                              98, 116, 117, 118, 122, 123, 126, 127, 128, 129, 133, 138, 139, 142};
    constexpr size_t kMaxWidth = 14;
    for (int32_t id : labels) {
        ASSERT_TRUE(Texts().count(id)) << id;
        const auto& t = Texts().at(id);
        EXPECT_LE(DisplayWidth(t.korea), kMaxWidth) << id << " " << t.korea;
        EXPECT_LE(DisplayWidth(t.english), kMaxWidth) << id << " " << t.english;
        EXPECT_EQ(t.english.find('\n'), std::string::npos) << id;
    }
}

TEST(ContentText, NicknamesAreValidPlayerNames) {
    const auto& rows = Rows("NickName");
    EXPECT_FALSE(rows.empty());
    std::set<std::string> seen;
    for (const auto& row : rows) {
        const std::string name = Str(row, "a");
        // The rules a player's own nickname must meet: 2 to 12 characters, no spaces.
        EXPECT_GE(CharCount(name), 2u) << name;
        EXPECT_LE(CharCount(name), 12u) << name;
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        EXPECT_NE(name, "No Name");
        EXPECT_TRUE(seen.insert(name).second) << "repeated " << name;
    }
}

}  // namespace
}  // namespace content
