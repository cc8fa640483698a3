/*
 * Turns room events into typed battle messages and back, with the order of the variant's
 * alternatives as the only table. Decode checks the code's range, then walks the alternatives to
 * the matching type and parses into it; Encode serializes whichever alternative is held, and the
 * code itself travels separately.
 */
#include "battle/BattleMessageCodec.h"

#include <utility>

namespace {

// The alternative of the message body with that index, parsed from the content.
template <size_t I = 0>
bool ParseBody(size_t nIndex, const void* data, size_t size, BattleMessageBody& body) {
    if constexpr (I < std::variant_size_v<BattleMessageBody>) {
        if (nIndex != I) {
            return ParseBody<I + 1>(nIndex, data, size, body);
        }
        std::variant_alternative_t<I, BattleMessageBody> message;
        if (!message.ParseFromArray(data, static_cast<int>(size))) {
            return false;
        }
        body = std::move(message);
        return true;
    } else {
        return false;
    }
}

}  // namespace

std::optional<BattleMessage> BattleMessageCodec::Decode(uint32_t code, int32_t sender, const void* data,
                                                        size_t size, Fault* fault) {
    *fault = Fault::NONE;
    if (!IsBattleCode(code)) {
        *fault = Fault::NOT_A_BATTLE_CODE;
        return std::nullopt;
    }
    BattleMessage message;
    message.m_nSenderUID = sender;
    // The range check above must come first, since subtracting from a code of 0 would wrap around
    // in unsigned arithmetic.
    if (!ParseBody(static_cast<size_t>(code - kFirstCode), data, size, message.m_cBody)) {
        *fault = Fault::DOES_NOT_PARSE;
        return std::nullopt;
    }
    return message;
}

std::string BattleMessageCodec::Encode(const BattleMessageBody& body) {
    return std::visit([](const auto& message) { return message.SerializeAsString(); }, body);
}
