#include "net/PhotonManager.h"

#include <utility>

#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "net/PhotonData.h"
#include "platform/engine/Log.h"

void PhotonManager::Init() {
    m_cDataReceive.Init();
}

void PhotonManager::Reset() {
    m_nMyUID = -1;
    m_fnRaiseEvent = nullptr;
    m_nPlayerTTL = 0;
    m_cDataReceive.Reset();
}

void PhotonManager::Update() {
    m_cDataReceive.OnUpdate();
}

void PhotonManager::SetRoom(int32_t nMyUID, RaiseEvent raiseEvent) {
    m_nMyUID = nMyUID;
    m_fnRaiseEvent = std::move(raiseEvent);
}

void PhotonManager::Send(const PhotonData& data) {
    if (data.GetDataType() == PhotonDataType::NONE) {
        Log::Error("PhotonManager: a message without a type code was not sent");
        return;
    }
    if (!m_fnRaiseEvent) {
        return;
    }
    m_fnRaiseEvent(static_cast<uint8_t>(data.GetDataType()), data.GetSendData());
}

void PhotonManager::OnEvent(const EventData& event) {
    // Codes 1 to 199 are battle messages; the others belong to the service.
    if (event.Code >= 1 && event.Code <= 199) {
        m_cDataReceive.OnRecieve(event);
        return;
    }
    Log::Info(UtilityClass::StrFormat("이벤트 EventCode: {0}", event.Code));
}

void PhotonManager::BattleStart() {
    m_nPlayerTTL = GameDefine::m_nBattleRoomKeepTime;
}

void PhotonManager::ReJoinRoom(const std::string& strRoomName, int64_t nStartTime, BATTLE_TYPE eBattleType,
                               bool bAIMode) {
    m_strRoomName = strRoomName;
    Log::Info(UtilityClass::StrFormat(
        "PhotonManager: rejoin of room {0} ({1}, computer opponent {2}) started at {3}",
        {strRoomName, eBattleType, bAIMode, nStartTime}));
}
