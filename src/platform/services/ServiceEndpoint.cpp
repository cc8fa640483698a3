/*
 * Splits host and port text into an endpoint, and holds the process-wide default in a function
 * static, which is made at first use and so does not depend on initialisation order.
 */
#include "platform/services/ServiceEndpoint.h"

#include <charconv>
#include <utility>

namespace {

ServiceEndpoint& Current() {
    static ServiceEndpoint endpoint;
    return endpoint;
}

}  // namespace

std::optional<ServiceEndpoint> ServiceEndpoint::Parse(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // Refuses an empty port, trailing text as in "80x", and 65536, which the cast below would cut
    // to 0.
    if (ec != std::errc() || end != portText.data() + portText.size() || port > 65535) {
        return std::nullopt;
    }
    ServiceEndpoint endpoint;
    endpoint.host = std::string(text.substr(0, colon));
    endpoint.port = static_cast<uint16_t>(port);
    return endpoint;
}

const ServiceEndpoint& ServiceEndpoint::Default() {
    return Current();
}

void ServiceEndpoint::SetDefault(ServiceEndpoint endpoint) {
    Current() = std::move(endpoint);
}
