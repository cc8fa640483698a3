#include "server/economy/BattleReplica.h"

#include "platform/engine/LogSummary.h"

BattleReplica::BattleReplica(const TableManager& tables, LogSummary& log, bool bAIMode)
    : m_cLog(log), m_cCore(tables, *this) {
    m_cCore.SetMyUID(-1);
    m_cCore.SetAIMode(bAIMode);
}

std::string BattleReplica::Apply(const BattleMessage& message) {
    // What waited and can go now goes first, so that what follows is this message's alone.
    m_cCore.Dispatch();
    m_pJudged = &message;
    m_strRefusal.clear();
    m_cCore.Receive(message);
    m_cCore.Dispatch();
    m_pJudged = nullptr;
    return m_strRefusal;
}

bool BattleReplica::Fighting() const {
    const BATTLE_STATE eState = m_cCore.GetBattleState();
    return eState == BATTLE_STATE::BATTLE_DOING || eState == BATTLE_STATE::BATTLE_ACTION;
}

std::string BattleReplica::Describe() const {
    std::string text;
    for (const auto& [name, value] : m_cCore.DescribeState()) {
        text += (text.empty() ? "" : " ") + name + "=" + value;
    }
    return text;
}

void BattleReplica::OnRefused(const BattleMessage& message, const std::string& line) {
    const bool judged = m_pJudged != nullptr && message.m_nSenderUID == m_pJudged->m_nSenderUID &&
                        message.m_cBody.index() == m_pJudged->m_cBody.index();
    if (judged) {
        if (m_strRefusal.empty()) {
            m_strRefusal = line;
        }
        return;
    }
    m_cLog.Write(LogLevel::Warning, "Referee: a waiting battle message refused", "Referee: " + line,
                 LogSummary::Clock::now());
}
