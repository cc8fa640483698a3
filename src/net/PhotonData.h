#pragma once

#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "net/PhotonDataInfo.h"
#include "net/PhotonDataType.h"

// An outgoing battle message: built from a message of the battle (or from plain values by a
// subclass), it holds the code and the bytes until PhotonManager::Send raises them as a room event.
class PhotonData {
public:
    // The code comes from the message type's name, so a message and its code cannot disagree.
    explicit PhotonData(const google::protobuf::MessageLite& message);
    virtual ~PhotonData() = default;

    PhotonDataType GetDataType() const { return m_cDataInfo.m_eType; }
    const std::vector<uint8_t>& GetSendData() const { return m_cDataInfo.m_arrData; }
    std::string GetSendDataLog() const;

private:
    PhotonDataInfo m_cDataInfo;
};
