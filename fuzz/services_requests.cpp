// Requests of two signed-in clients and a stranger, as the host's sign-in and relay modules take
// them once a connection has opened. The input is a run of requests, each one byte naming the
// client (its low two bits), two bytes of length (little-endian) and the envelope's bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "server/auth/AuthService.h"
#include "server/auth/TokenIssuer.h"
#include "server/auth/sqlite/SqliteAccountStore.h"
#include "server/relay/Relay.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

// Counts what the relay sends, serialized as the host seals it.
class Outbox : public Relay::Outbox {
public:
    void Deliver(uint64_t, const std::string& envelopeBytes) override { m_nBytes += envelopeBytes.size(); }
    void AnswerLater(uint64_t, uint32_t, const sv::Response& response, const char*) override {
        m_nBytes += response.ByteSizeLong();
    }

private:
    size_t m_nBytes = 0;
};

struct Host {
    std::unique_ptr<SqliteAccountStore> accounts;
    std::optional<TokenIssuer> tokens;
    std::optional<AuthService> auth;
    Host() {
        std::string error;
        accounts = SqliteAccountStore::Open(fuzz::ScratchFolder() / "accounts.db", 0, &error);
        tokens = TokenIssuer::LoadOrCreate(fuzz::ScratchFolder(), &error);
        auth.emplace(*accounts, *tokens, AuthService::Settings{});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static Host host;
    Outbox outbox;
    Relay relay(outbox, {"asia"}, RelayLimits{});
    ClientSession sessions[3];
    for (uint64_t i = 0; i < 3; ++i) {
        sessions[i].id = i + 1;
        sessions[i].address = "fuzz";
    }
    sessions[0].accountId = "fuzzaccountA";
    sessions[1].accountId = "fuzzaccountB";
    int64_t now = 1000;
    size_t at = 0;
    while (at + 3 <= size) {
        ClientSession& session = sessions[(data[at] & 3u) % 3];
        const size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2]) << 8);
        at += 3;
        const size_t take = std::min(length, size - at);
        sv::Envelope envelope;
        if (envelope.ParseFromArray(data + at, static_cast<int>(take))) {
            if (AuthService::Serves(envelope)) {
                host.auth->Handle(session, envelope, now);
            } else if (Relay::Serves(envelope) && session.signedIn()) {
                relay.Handle(session, envelope, now);
            }
        }
        at += take;
        now += 500;
        relay.Tick(now);
    }
    for (const ClientSession& session : sessions) {
        relay.OnClosed(session.id, now);
    }
    relay.Tick(now + 10'000'000);
    host.accounts->Commit();
    return 0;
}
