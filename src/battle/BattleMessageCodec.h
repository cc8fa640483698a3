#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "battle/BattleMessage.h"

// The room events of a battle: a message's one-byte event code is its place among the message
// types, from 1, and its content the serialized message. The game and the services host both read
// the room's events with it.
class BattleMessageCodec {
public:
    enum class Fault { NONE, NOT_A_BATTLE_CODE, DOES_NOT_PARSE };

    static constexpr uint32_t kFirstCode = 1;
    static constexpr uint32_t kLastCode = std::variant_size_v<BattleMessageBody>;

    // The event code of message type `T`.
    template <class T, size_t I = 0>
    static constexpr uint32_t CodeOf() {
        if constexpr (std::is_same_v<std::variant_alternative_t<I, BattleMessageBody>, T>) {
            return I + 1;
        } else {
            return CodeOf<T, I + 1>();
        }
    }
    static uint32_t CodeOf(const BattleMessageBody& body) { return static_cast<uint32_t>(body.index()) + 1; }
    static bool IsBattleCode(uint32_t code) { return code >= kFirstCode && code <= kLastCode; }

    // The message an event of `code` from actor `sender` carries; nullopt, with `fault` set, when
    // the code is no message's or the content does not parse as its message.
    static std::optional<BattleMessage> Decode(uint32_t code, int32_t sender, const void* data, size_t size,
                                               Fault* fault);
    static std::string Encode(const BattleMessageBody& body);
};
