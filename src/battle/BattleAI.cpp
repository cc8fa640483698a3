#include "battle/BattleAI.h"

void BattleAI::ReceiveTableAICardID(int32_t nAICardID) {
    m_nAICardID = nAICardID;
}
