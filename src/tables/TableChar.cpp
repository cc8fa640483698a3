/*
 * Builds the character records and the pools from which characters are drawn. Init derives rarity
 * and passive skill id from the row's id, reads the skill times and stats through the column lists
 * below, and inserts the record. After the last row the pools take their ids from the finished
 * map. GetChar returns a pointer into that map, so Destroy, which empties map and pools, ends its
 * use.
 */
#include "tables/TableChar.h"

#include <array>
#include <limits>
#include <utility>

#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "tables/TableCard.h"
#include "tables/TableFile.h"

namespace {

// Matches the text exactly, case included. Here defence is spelled "defense", unlike the stat
// column of the same row. Unknown text is logged and falls back to ATTACK.
STAT_TYPE ReadStatType(const std::string& text, int32_t id) {
    static const std::array<std::pair<const char*, STAT_TYPE>, 6> names = {{
        {"attack", STAT_TYPE::ATTACK},
        {"speed", STAT_TYPE::SPEED},
        {"defense", STAT_TYPE::DEFENSE},
        {"hp", STAT_TYPE::HP},
        {"criticalrate", STAT_TYPE::CRI_RATE},
        {"criticaldmg", STAT_TYPE::CRI_DMG},
    }};
    for (const auto& [name, type] : names) {
        if (text == name) {
            return type;
        }
    }
    Log::Error(UtilityClass::StrFormat("Char 데이블 stattype error(ID: {0})", id));
    return STAT_TYPE::ATTACK;
}

// The stat columns: level-1 value and increase per level. The defence column is spelled "defence".
struct StatColumns {
    STAT_TYPE type;
    const char* base;
    const char* up;
};
constexpr std::array<StatColumns, 6> kStatColumns = {{
    {STAT_TYPE::ATTACK, "attack", "attackup"},
    {STAT_TYPE::SPEED, "speed", "speedup"},
    {STAT_TYPE::DEFENSE, "defence", "defenceup"},
    {STAT_TYPE::HP, "hp", "hpup"},
    {STAT_TYPE::CRI_RATE, "criticalrate", "criticalrateup"},
    {STAT_TYPE::CRI_DMG, "criticaldmg", "criticaldmgup"},
}};

// Each column name is paired with the action state under which Init files its times.
constexpr std::array<std::pair<const char*, ACTION_STATE>, 4> kSkillTimeColumns = {{
    {"skilltime1", ACTION_STATE::SKILL1},
    {"skilltime2", ACTION_STATE::SKILL2},
    {"skilltime3", ACTION_STATE::SKILL3},
    {"bufftime", ACTION_STATE::BUFF},
}};

}  // namespace

void TableChar::Init(const TableFile& file) {
    for (const TableRow& row : file.Rows()) {
        TableCharInfo info;
        info.m_nID = row.Int("id");
        info.m_eRarity = TableCard::DecodeRarity(info.m_nID);
        // Tested before the addition, because signed overflow is undefined. The largest id
        // accepted is 2147483637, whose passive skill id is 2147483647.
        if (info.m_nID > std::numeric_limits<int32_t>::max() - 10) {
            throw row.Error("key \"id\" leaves no room for the passive skill id (id + 10)");
        }
        info.m_nPassiveSkillID = info.m_nID + 10;
        info.m_eStatType = ReadStatType(row.Text("stattype"), info.m_nID);
        info.m_strPrefab = row.Text("prefab");
        info.m_strIcon = row.Text("icon");
        std::string hitSound = row.Text("hitsound");
        // An unknown sound name stops the load, unlike an unknown stat type, which only logs.
        auto sound = EnumFromName<SOUND_TYPE>(hitSound);
        if (!sound) {
            throw row.Error("key \"hitsound\" is not a sound name: " + hitSound);
        }
        info.m_eSoundHit = *sound;
        for (const auto& [key, state] : kSkillTimeColumns) {
            // Both elements are indexed below without a check, so FloatArray has to deliver two
            // values.
            std::vector<float> times = row.FloatArray(key, 2);
            info.m_dicSkillTimeInfo.Insert(state, SkillTimeInfo{times[0], times[1]});
        }
        for (const StatColumns& c : kStatColumns) {
            info.m_dicTableStatInfo.Insert(c.type, row.Float(c.base));
        }
        for (const StatColumns& c : kStatColumns) {
            info.m_dicTableStatInfoLevelUp.Insert(c.type, row.Float(c.up));
        }
        // Kept apart for the error text, as `info` is moved into the map.
        int32_t id = info.m_nID;
        if (!m_dicChar.Insert(id, std::move(info))) {
            throw row.Error("id " + std::to_string(id) + " is repeated");
        }
    }
    // No character is left out of the pools.
    m_dicCharGacha.Build(m_dicChar, std::nullopt);
}

void TableChar::Destroy() {
    m_dicChar.clear();
    m_dicCharGacha.Clear();
}

const TableCharInfo* TableChar::GetChar(int32_t id) const {
    const TableCharInfo* info = m_dicChar.Find(id);
    if (!info) {
        Log::Error("TableCharacter Null Key: " + std::to_string(id));
    }
    return info;
}

std::string TableChar::Summary() const {
    return std::to_string(m_dicChar.size()) + " rows; " + m_dicCharGacha.Summary();
}
