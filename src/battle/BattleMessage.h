#pragma once

#include <cstdint>
#include <variant>

#include "PhotonProto.txt.pb.h"

// One battle message as the rules take it: parsed, with the actor that raised it. The
// alternatives are in the order of the messages' one-byte codes (code = index + 1), so the network
// side maps a code to its type without a table of its own.
using BattleMessageBody =
    std::variant<ProtoBattleUser, ProtoTableAICardID, ProtoBattleLoadComplete, ProtoBattleGiveUP,
                 ProtoBattleResult, ProtoResetShop, ProtoBuyShop, ProtoUseCard, ProtoApplyCard, ProtoTurnEnd,
                 ProtoEmotion, ProtoSPUp, ProtoDamageUp, ProtoBattleTime>;

struct BattleMessage {
    int32_t m_nSenderUID = -1;
    BattleMessageBody m_cBody;
};
