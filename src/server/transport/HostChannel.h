#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/SecureChannel.h"
#include "services.pb.h"

// One connection's door on the host: its hello, and then its sealed packets. It touches no socket,
// so every packet takes the same path in the host and under the fuzzer: Take says what to send back,
// what opened and what to drop.
class HostChannel {
public:
    struct Outcome {
        enum class Kind {
            Accepted,  // the hello was taken: send `replies` (the host hello and the welcome)
            Refused,   // the hello was not: send `replies` (the refusal), then close with `reason`
            Opened,    // a sealed envelope opened: `plaintext`
            Dropped,   // a packet that does not open (or replays, or is no packet of ours): `text`
        };
        Kind kind = Kind::Dropped;
        std::vector<std::vector<uint8_t>> replies;
        std::string_view plaintext;  // within the packet taken
        uint32_t reason = 0;         // a DisconnectReason
        std::string text;            // why it was refused or dropped
    };

    explicit HostChannel(const SecureChannel::KeyPair& hostKeys) : m_cHostKeys(hostKeys) {}

    // `data` may be overwritten: an envelope is opened where it lies. `welcome` is sealed and sent
    // when the hello is taken.
    Outcome Take(uint8_t* data, size_t size, const sparkduel::services::Welcome& welcome);
    bool open() const { return m_cChannel.has_value(); }
    // After the hello was taken.
    SecureChannel& channel() { return *m_cChannel; }

private:
    Outcome Hello(const uint8_t* data, size_t size, const sparkduel::services::Welcome& welcome);
    static Outcome Refusal(uint32_t reason, std::string text);

    const SecureChannel::KeyPair& m_cHostKeys;
    std::optional<SecureChannel> m_cChannel;
};
