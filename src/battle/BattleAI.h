#pragma once

#include <cstdint>

// The computer opponent.
//
// Entry point for the battle rules: they build the opponent from the AI tables and play it; this
// keeps the AI deck row the room announced, so a rejoining client knows it too.
class BattleAI {
public:
    void ReceiveTableAICardID(int32_t nAICardID);
    int32_t GetTableAICardID() const { return m_nAICardID; }

private:
    int32_t m_nAICardID = -1;
};
