/*
 * Groups skill rows by id and answers look-ups by skill id, by card and grade, or by skill id and
 * type. Several rows may share an id; they form one list in table order, and a row's position in
 * it is the index that GetSkillIndex returns. The look-ups share the silent helpers Find and
 * IndexOf and do their own logging, so each message names the call that missed. Init turns the
 * texts of a row into enum members, and an unknown text is logged without ending the load.
 */
#include "tables/TableSkill.h"

#include <array>
#include <limits>
#include <utility>

#include "platform/engine/Log.h"
#include "tables/TableFile.h"

namespace {

// Maps a text of the row to its member; an unknown text logs `error` + the skill id and keeps
// `fallback`.
template <class E, size_t N>
E ReadName(const std::string& text, const std::array<std::pair<const char*, E>, N>& names, E fallback,
           const char* error, int32_t id) {
    // The comparison is exact, including case, so the table's text must be spelled as in the
    // arrays below.
    for (const auto& [name, value] : names) {
        if (text == name) {
            return value;
        }
    }
    Log::Error(error + std::to_string(id));
    return fallback;
}

constexpr std::array<std::pair<const char*, BUFF_TYPE>, 3> kBuffTypes = {{
    {"none", BUFF_TYPE::NONE},
    {"buff", BUFF_TYPE::BUFF},
    {"debuff", BUFF_TYPE::DEBUFF},
}};
constexpr std::array<std::pair<const char*, TARGET_TYPE>, 3> kTargets = {{
    {"none", TARGET_TYPE::NONE},
    {"my", TARGET_TYPE::MY},
    {"enemy", TARGET_TYPE::ENEMY},
}};
// One list serves both text types of a row. The spelling "persent" is the key expected in the
// table, so correcting it here alone would make such rows fall back to VALUE.
constexpr std::array<std::pair<const char*, SKILL_TEXT_TYPE>, 4> kTextTypes = {{
    {"none", SKILL_TEXT_TYPE::NONE},
    {"value", SKILL_TEXT_TYPE::VALUE},
    {"persent", SKILL_TEXT_TYPE::PERSENT},
    {"count", SKILL_TEXT_TYPE::COUNT},
}};

// An empty text is not the same as "none": it comes back as a set but empty string.
std::optional<std::string> NoneIsEmpty(std::string text) {
    if (text == "none") {
        return std::nullopt;
    }
    return text;
}

}  // namespace

void TableSkill::Init(const TableFile& file) {
    for (const TableRow& row : file.Rows()) {
        TableSkillInfo info;
        info.m_nID = row.Int("id");
        info.m_eSkillType = static_cast<SKILL_TYPE>(row.Int("skilltype"));
        // The fallback differs from what "none" gives: a row with "none" gets BUFF_TYPE::NONE,
        // while a text outside the list gets BUFF. The target and text types below work the same
        // way with MY and VALUE.
        info.m_eBuffType = ReadName(row.Text("bufftype"), kBuffTypes, BUFF_TYPE::BUFF,
                                    "TableSkill Null bufftype: ", info.m_nID);
        info.m_eTargetType = ReadName(row.Text("target"), kTargets, TARGET_TYPE::MY,
                                      "TableSkill Null TargetType: ", info.m_nID);
        info.m_nRate = row.Int("rate");
        info.m_fValue1 = row.Float("value");
        info.m_fValueUp1 = row.Float("valueup");
        info.m_nTurn = row.Int("turn");
        info.m_fCameraShake = row.Float("camerashake");
        info.m_eTextType = ReadName(row.Text("texttype"), kTextTypes, SKILL_TEXT_TYPE::VALUE,
                                    "TableSkill Null valuetext1: ", info.m_nID);
        info.m_eTextTypeDamage = ReadName(row.Text("damagetexttype"), kTextTypes, SKILL_TEXT_TYPE::VALUE,
                                          "TableSkill Null valuetext1: ", info.m_nID);
        info.m_strEffectName = NoneIsEmpty(row.Text("effectname"));
        info.m_strBuffIcon = NoneIsEmpty(row.Text("bufficon"));
        // A repeated id is expected here and extends its list. Reordering rows of one id in the
        // table changes their indexes.
        m_dicSkill[info.m_nID].push_back(std::move(info));
    }
}

void TableSkill::Destroy() {
    m_dicSkill.clear();
}

const std::vector<TableSkillInfo>* TableSkill::Find(int32_t skillID) const {
    auto it = m_dicSkill.find(skillID);
    return it == m_dicSkill.end() ? nullptr : &it->second;
}

const std::vector<TableSkillInfo>* TableSkill::GetSkillList(int32_t cardID, int32_t grade) const {
    // Card ids come from battle messages too, so the product may not fit 32 bits.
    const int64_t skillID = static_cast<int64_t>(cardID) * 10 + grade;
    // The check must come before the cast below, which would otherwise turn a too large product
    // into some other skill's id.
    if (skillID < std::numeric_limits<int32_t>::min() || skillID > std::numeric_limits<int32_t>::max()) {
        Log::Error("TableSkill Null Key: card " + std::to_string(cardID) + " grade " + std::to_string(grade) +
                   " is beyond the skill ids");
        return nullptr;
    }
    return GetPassiveSkillList(static_cast<int32_t>(skillID));
}

// Logs a miss for GetSkillList as well, which ends here once its id is computed.
const std::vector<TableSkillInfo>* TableSkill::GetPassiveSkillList(int32_t skillID) const {
    const std::vector<TableSkillInfo>* list = Find(skillID);
    if (!list) {
        Log::Error("TableSkill Null Key: " + std::to_string(skillID));
    }
    return list;
}

// Returns the first row of that type, so a second row of the same type under one id is not reached
// this way. -1 means no match and stays inside this class.
int32_t TableSkill::IndexOf(const std::vector<TableSkillInfo>& list, SKILL_TYPE type) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].m_eSkillType == type) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const TableSkillInfo* TableSkill::GetSkillInfo(int32_t skillID, SKILL_TYPE type) const {
    const std::vector<TableSkillInfo>* list = Find(skillID);
    if (!list) {
        Log::Error("GetSkillInfo Null Key: " + std::to_string(skillID));
        return nullptr;
    }
    int32_t index = IndexOf(*list, type);
    if (index < 0) {
        Log::Error("TableSkill Type Null Key: " + EnumName(type));
        return nullptr;
    }
    // The pointer leads into the stored list and is valid until the table is emptied or replaced.
    return &(*list)[static_cast<size_t>(index)];
}

int32_t TableSkill::GetSkillIndex(int32_t skillID, SKILL_TYPE type) const {
    const std::vector<TableSkillInfo>* list = Find(skillID);
    if (!list) {
        Log::Error("GetSkillIndex Null Key: " + std::to_string(skillID));
        // A miss gives 0, which is also the index of the first row; GetSkillInfo tells the two
        // apart by returning nullptr.
        return 0;
    }
    int32_t index = IndexOf(*list, type);
    if (index < 0) {
        Log::Error("GetSkillIndex Type Null Key: " + std::to_string(skillID) +
                   ", SkillType: " + EnumName(type));
        return 0;
    }
    return index;
}

// Rows and ids are counted separately because ids repeat: rows with ids 10, 10 and 11 give "3
// rows: 2 skill ids".
std::string TableSkill::Summary() const {
    size_t rows = 0;
    for (const auto& [id, list] : m_dicSkill) {
        rows += list.size();
    }
    return std::to_string(rows) + " rows: " + std::to_string(m_dicSkill.size()) + " skill ids";
}
