#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/services/ServiceEndpoint.h"
#include "server/ServicesHost.h"

// The services host running on a thread of this process: the game's default when no host is
// named, and the host of the service tests.
class EmbeddedHost {
public:
    EmbeddedHost() = default;
    ~EmbeddedHost();
    EmbeddedHost(const EmbeddedHost&) = delete;
    EmbeddedHost& operator=(const EmbeddedHost&) = delete;

    // Opens the host here (so failures are known at once) and serves on its own thread.
    bool Start(const ServicesHostOptions& options, std::string* error);
    // Stops serving and waits for the thread; the host tells its clients first.
    void Stop();

    // Where this host listens, with its own key to pin.
    ServiceEndpoint Endpoint() const;

private:
    std::unique_ptr<ServicesHost> m_pHost;
    std::thread m_cThread;
    std::string m_strHost;
};
