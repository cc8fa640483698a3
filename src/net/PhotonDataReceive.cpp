#include "net/PhotonDataReceive.h"

#include <any>
#include <variant>
#include <vector>

#include "battle/BattleManager.h"
#include "frame/UtilityClass.h"
#include "net/PhotonDataType.h"
#include "platform/engine/Log.h"

namespace {

// The alternative of the message body with that index, parsed from `bytes`.
template <size_t I = 0>
bool ParseBody(size_t nIndex, const std::vector<uint8_t>& bytes, BattleMessageBody& body) {
    if constexpr (I < std::variant_size_v<BattleMessageBody>) {
        if (nIndex != I) {
            return ParseBody<I + 1>(nIndex, bytes, body);
        }
        std::variant_alternative_t<I, BattleMessageBody> message;
        if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
            return false;
        }
        body = std::move(message);
        return true;
    } else {
        return false;
    }
}

}  // namespace

void PhotonDataReceive::Reset() {
    BattleManager::Instance().GetCore().ClearQueue();
}

std::optional<BattleMessage> PhotonDataReceive::Parse(const EventData& event) {
    const auto eType = static_cast<PhotonDataType>(event.Code);
    const auto* bytes = std::any_cast<std::vector<uint8_t>>(&event.CustomData);
    if (bytes == nullptr) {
        Log::Error(UtilityClass::StrFormat(
            "Battle message dropped: the content of {0} from actor {1} is not a byte array", eType,
            event.Sender));
        return std::nullopt;
    }
    // A code no message type has could never be handled.
    if (event.Code < static_cast<uint8_t>(PhotonDataType::ProtoBattleUser) ||
        event.Code > static_cast<uint8_t>(PhotonDataType::ProtoBattleTime)) {
        Log::Error(
            UtilityClass::StrFormat("Battle message dropped: code {0} from actor {1} is no battle message",
                                    static_cast<int32_t>(event.Code), event.Sender));
        return std::nullopt;
    }
    BattleMessage message;
    message.m_nSenderUID = event.Sender;
    if (!ParseBody(static_cast<size_t>(event.Code - 1), *bytes, message.m_cBody)) {
        Log::Error(
            UtilityClass::StrFormat("Battle message dropped: {0} from actor {1} does not parse ({2} bytes)",
                                    eType, event.Sender, bytes->size()));
        return std::nullopt;
    }
    return message;
}

void PhotonDataReceive::OnRecieve(const EventData& event) {
    if (std::optional<BattleMessage> message = Parse(event)) {
        Log::Info(UtilityClass::StrFormat("이벤트 EventCode: {0}", static_cast<PhotonDataType>(event.Code)));
        BattleManager::Instance().GetCore().Receive(std::move(*message));
    }
}

void PhotonDataReceive::OnUpdate() {
    BattleManager::Instance().Dispatch();
}
