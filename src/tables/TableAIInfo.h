#pragma once

#include <cstdint>
#include <vector>

class RandomSource;

// One row of the AI table: how strong the computer opponent is for a band of rating classes.
struct TableAIInfo {
    int32_t m_nID = 0;
    // The band of rating classes, both bounds included.
    int32_t m_nUserLevelMin = 0;
    int32_t m_nUserLevelMax = 0;
    int32_t m_nAddLevelMin = 0;
    int32_t m_nAddLevelMax = 0;
    float m_fSkillTimeMin = 0.0f;
    float m_fSkillTimeMax = 0.0f;
    int32_t m_nGradeRate1 = 0;
    int32_t m_nGradeRate2 = 0;
    int32_t m_nGradeRate3 = 0;
    std::vector<int32_t> m_listAICardID;

    // Extra levels for the opponent's character or one of its cards, from the range both ends
    // included. A reversed range is logged and drawn with its ends swapped.
    int32_t GetAddLevelRandom(RandomSource& random) const;
};
