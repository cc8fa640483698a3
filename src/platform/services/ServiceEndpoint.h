#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/SecureChannel.h"

// Where the services host is and the public key it must prove it holds. The game sets the default
// once at start-up (the embedded host's own, or --services with the pinned key of the settings);
// every service client connects there unless it is given another.
struct ServiceEndpoint {
    std::string host;
    uint16_t port = 0;
    std::optional<SecureChannel::PublicKey> hostKey;

    std::string Text() const { return host + ":" + std::to_string(port); }

    // "HOST:PORT" with a port up to 65535 (0: any free port, for a listener); none otherwise.
    static std::optional<ServiceEndpoint> Parse(std::string_view text);

    static const ServiceEndpoint& Default();
    static void SetDefault(ServiceEndpoint endpoint);
};
