#pragma once

// Timing of one skill or buff animation of a character, in seconds.
struct SkillTimeInfo {
    float m_fTotalTime = 0.0f;
    float m_fHitTime = 0.0f;
};
