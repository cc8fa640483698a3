/*
 * Turns room events into battle messages and passes them to the battle core. OnRecieve only parses
 * and queues; the messages take effect later, when OnUpdate has the BattleManager dispatch them.
 * The queue belongs to the battle core, so this class holds no state.
 */
#include "net/PhotonDataReceive.h"

#include <any>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleMessageCodec.h"
#include "frame/UtilityClass.h"
#include "net/PhotonDataType.h"
#include "platform/engine/Log.h"

void PhotonDataReceive::Reset() {
    BattleManager::Instance().GetCore().ClearQueue();
}

std::optional<BattleMessage> PhotonDataReceive::Parse(const EventData& event) {
    const auto eType = static_cast<PhotonDataType>(event.Code);
    // The pointer form of any_cast gives null for another content type where the reference form
    // would throw, so a foreign event is dropped with a log entry.
    const auto* bytes = std::any_cast<std::vector<uint8_t>>(&event.CustomData);
    if (bytes == nullptr) {
        Log::Error(UtilityClass::StrFormat(
            "Battle message dropped: the content of {0} from actor {1} is not a byte array", eType,
            event.Sender));
        return std::nullopt;
    }
    // Decode reports through fault why it gave no message, which lets the two cases below be
    // logged differently.
    BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
    std::optional<BattleMessage> message =
        BattleMessageCodec::Decode(event.Code, event.Sender, bytes->data(), bytes->size(), &fault);
    if (fault == BattleMessageCodec::Fault::NOT_A_BATTLE_CODE) {
        // A code no message type has could never be handled.
        Log::Error(
            UtilityClass::StrFormat("Battle message dropped: code {0} from actor {1} is no battle message",
                                    static_cast<int32_t>(event.Code), event.Sender));
    } else if (fault == BattleMessageCodec::Fault::DOES_NOT_PARSE) {
        Log::Error(
            UtilityClass::StrFormat("Battle message dropped: {0} from actor {1} does not parse ({2} bytes)",
                                    eType, event.Sender, bytes->size()));
    }
    return message;
}

void PhotonDataReceive::OnRecieve(const EventData& event) {
    if (std::optional<BattleMessage> message = Parse(event)) {
        Log::Info(UtilityClass::StrFormat("이벤트 EventCode: {0}", static_cast<PhotonDataType>(event.Code)));
        // The message is moved into the queue and must not be used after this line.
        BattleManager::Instance().GetCore().Receive(std::move(*message));
    }
}

void PhotonDataReceive::OnUpdate() {
    BattleManager::Instance().Dispatch();
}
