/*
 * Turns a protobuf message into a type code and its serialized bytes, leaving the code at NONE
 * when either step fails.
 */
#include "net/PhotonData.h"

#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"

PhotonData::PhotonData(const google::protobuf::MessageLite& message) {
    const std::string typeName = message.GetTypeName();
    // The message's full type name must equal an enumerator's name; a message without one keeps
    // NONE and no bytes.
    if (auto type = EnumFromName<PhotonDataType>(typeName)) {
        m_cDataInfo.m_eType = *type;
    } else {
        Log::Error(UtilityClass::StrFormat("PhotonData: {0} has no type code and cannot be sent", typeName));
        return;
    }
    const size_t size = message.ByteSizeLong();
    m_cDataInfo.m_arrData.resize(size);
    // A message with only default values can have size 0; it skips serialization and keeps its
    // code.
    if (size > 0 && !message.SerializeToArray(m_cDataInfo.m_arrData.data(), static_cast<int>(size))) {
        Log::Error(UtilityClass::StrFormat("PhotonData: {0} could not be serialized", typeName));
        m_cDataInfo.m_eType = PhotonDataType::NONE;
        m_cDataInfo.m_arrData.clear();
    }
}

std::string PhotonData::GetSendDataLog() const {
    if (m_cDataInfo.m_eType == PhotonDataType::NONE || m_cDataInfo.m_arrData.empty()) {
        return "ProtoType: NONE, DataSize: NULL";
    }
    return UtilityClass::StrFormat("ProtoType: {0}, DataSize: {1}", m_cDataInfo.m_eType,
                                   m_cDataInfo.m_arrData.size());
}
