#pragma once

// sparkduel-server as a child process, its standard error read as it comes.
#include <filesystem>
#include <regex>
#include <string>

#include "LoggedProcess.h"
#include "platform/services/SecureChannel.h"
#include "platform/services/ServiceEndpoint.h"

// One run of the host binary on a free port of `listen`'s address (loopback unless named).
class HostProcess : public LoggedProcess {
public:
    explicit HostProcess(const std::filesystem::path& data, const std::string& listen = "127.0.0.1:0")
        : LoggedProcess(SPARKDUEL_SERVER, {"--listen", listen, "--data", data.string()}) {}

    ServiceEndpoint Endpoint() {
        std::smatch match =
            WaitFor(std::regex("listening on 127\\.0\\.0\\.1:(\\d+) .*public key ([0-9a-f]{64})"));
        ServiceEndpoint endpoint;
        if (match.size() == 3) {
            endpoint.host = "127.0.0.1";
            endpoint.port = static_cast<uint16_t>(std::stoi(match[1]));
            endpoint.hostKey = SecureChannel::FromHex(match[2].str());
        }
        return endpoint;
    }
};
