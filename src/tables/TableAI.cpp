/*
 * Turns table rows into entries keyed by id, then finds the entry whose level range holds a given
 * value. Init has to run before any look-up.
 */
#include "tables/TableAI.h"

#include "platform/engine/Log.h"
#include "tables/TableFile.h"

void TableAI::Init(const TableFile& file) {
    for (const TableRow& row : file.Rows()) {
        TableAIInfo info;
        info.m_nID = row.Int("id");
        std::vector<int32_t> userLevel = row.IntArray("userlevel", 2);
        info.m_nUserLevelMin = userLevel[0];
        info.m_nUserLevelMax = userLevel[1];
        std::vector<int32_t> addLevel = row.IntArray("addlevel", 2);
        info.m_nAddLevelMin = addLevel[0];
        info.m_nAddLevelMax = addLevel[1];
        std::vector<float> skillTime = row.FloatArray("skilltime", 2);
        info.m_fSkillTimeMin = skillTime[0];
        info.m_fSkillTimeMax = skillTime[1];
        std::vector<int32_t> gradeRate = row.IntArray("graderate", 3);
        info.m_nGradeRate1 = gradeRate[0];
        info.m_nGradeRate2 = gradeRate[1];
        info.m_nGradeRate3 = gradeRate[2];
        info.m_listAICardID = row.IntArray("aicardid", 0);
        // Copied first, because the error text still needs the id after `info` is moved from.
        int32_t id = info.m_nID;
        // Rows already inserted stay when this throws. Init does not clear the map, so loading the
        // same rows again needs Destroy first.
        if (!m_dicAI.Insert(id, std::move(info))) {
            throw row.Error("id " + std::to_string(id) + " is repeated");
        }
    }
}

void TableAI::Destroy() {
    m_dicAI.clear();
}

// Both bounds are inclusive and the first match in file order wins: with ranges 1-10 and 10-20, 10
// gives the earlier row. The pointer lasts until Destroy or further inserts.
const TableAIInfo* TableAI::GetAI(int32_t nClass) const {
    for (const auto& [id, info] : m_dicAI) {
        if (info.m_nUserLevelMin <= nClass && nClass <= info.m_nUserLevelMax) {
            return &info;
        }
    }
    Log::Error("AI 테이블 레벨이 없음: " + std::to_string(nClass));
    return nullptr;
}

std::string TableAI::Summary() const {
    return std::to_string(m_dicAI.size()) + " rows";
}
