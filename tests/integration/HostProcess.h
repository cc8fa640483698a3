#pragma once

// sparkduel-server as a child process, its standard error read as it comes.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "LoggedProcess.h"
#include "platform/services/SecureChannel.h"
#include "platform/services/ServiceEndpoint.h"

// One run of the host binary on a free port of `listen`'s address (loopback unless named); `more`
// follows the data folder.
class HostProcess : public LoggedProcess {
public:
    explicit HostProcess(const std::filesystem::path& data, const std::string& listen = "127.0.0.1:0",
                         const std::vector<std::string>& more = {})
        : LoggedProcess(SPARKDUEL_SERVER, Arguments(data, listen, more)) {}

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

private:
    static std::vector<std::string> Arguments(const std::filesystem::path& data, const std::string& listen,
                                              const std::vector<std::string>& more) {
        std::vector<std::string> args{"--listen", listen, "--data", data.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};
