/*
 * Runs a ServicesHost on a thread of its own, from Start until Stop or destruction.
 */
#include "server/EmbeddedHost.h"

EmbeddedHost::~EmbeddedHost() {
    Stop();
}

bool EmbeddedHost::Start(const ServicesHostOptions& options, std::string* error) {
    // Assigning to a std::thread that is still joinable would end the process, so an earlier run
    // is joined first.
    Stop();
    auto host = std::make_unique<ServicesHost>();
    if (!host->Open(options, error)) {
        return false;
    }
    m_pHost = std::move(host);
    m_strHost = options.listenHost == "0.0.0.0" ? "127.0.0.1" : options.listenHost;
    m_cThread = std::thread([host = m_pHost.get()] { host->Run(); });
    return true;
}

void EmbeddedHost::Stop() {
    if (!m_pHost) {
        return;
    }
    m_pHost->Stop();
    if (m_cThread.joinable()) {
        m_cThread.join();
    }
    m_pHost.reset();
}

ServiceEndpoint EmbeddedHost::Endpoint() const {
    ServiceEndpoint endpoint;
    if (m_pHost) {
        endpoint.host = m_strHost;
        endpoint.port = m_pHost->port();
        endpoint.hostKey = m_pHost->publicKey();
    }
    return endpoint;
}
