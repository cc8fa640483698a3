/*
 * Hashes animator state names under one fixed layer prefix and replaces the deployment defaults
 * with configured values.
 */
#include "frame/GameDefine.h"

#include "platform/anim/StateHash.h"
#include "platform/engine/Settings.h"

int32_t GameDefine::FullPathHash(const std::string& stateName) {
    return StateHash("Base Layer." + stateName);
}

void GameDefine::LoadDeploymentSettings() {
    // The current value goes in as the fallback for an unset key.
    m_strAdmobRewardID = Settings::Get("admob_reward_id", m_strAdmobRewardID);
    m_strAdmobRewardID_IOS = Settings::Get("admob_reward_id_ios", m_strAdmobRewardID_IOS);
    m_strTerms = Settings::Get("terms_url", m_strTerms);
    m_strStore = Settings::Get("store_url", m_strStore);
}
