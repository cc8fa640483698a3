// The host's own costs per event and per sign-in, without the network: sealing and opening an
// event, a room's relay of it to two members, and the lobby filter of a random join.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/services/SecureChannel.h"
#include "server/relay/LobbyFilter.h"
#include "server/relay/Relay.h"
#include "server/transport/HostChannel.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

void BM_SealAndOpenEvent(benchmark::State& state) {
    const auto host = SecureChannel::KeyPair::Generate();
    const auto ofConnection = SecureChannel::KeyPair::Generate();
    const auto client = SecureChannel::KeyPair::Generate();
    auto sender = SecureChannel::ForClient(client, host.publicKey, ofConnection.publicKey);
    auto receiver = SecureChannel::ForHost(host, ofConnection, client.publicKey);
    const std::string event(static_cast<size_t>(state.range(0)), 'e');
    for (auto _ : state) {
        auto packet = sender->Seal(event);
        benchmark::DoNotOptimize(receiver->OpenInPlace(packet.data(), packet.size(), nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SealAndOpenEvent)->Arg(32)->Arg(1024);

// The host's part of a new connection: the hello read, a key pair of the connection made, both
// exchanges, the host hello and the sealed welcome.
void BM_HostHandshake(benchmark::State& state) {
    const auto host = SecureChannel::KeyPair::Generate();
    const auto client = SecureChannel::KeyPair::Generate();
    sv::ClientHello hello;
    hello.set_protocol_version(sv::PROTOCOL_VERSION_CURRENT);
    hello.set_client_public_key(client.publicKey.data(), client.publicKey.size());
    std::string packet = "\x01" + hello.SerializeAsString();
    for (auto _ : state) {
        HostChannel door(host);
        benchmark::DoNotOptimize(
            door.Take(reinterpret_cast<uint8_t*>(packet.data()), packet.size(), sv::Welcome()));
    }
}
BENCHMARK(BM_HostHandshake);

class CountingOutbox : public Relay::Outbox {
public:
    void Deliver(uint64_t, const std::string& envelopeBytes) override { bytes += envelopeBytes.size(); }
    void AnswerLater(uint64_t, uint32_t, const sv::Response&, const char*) override {}
    size_t bytes = 0;
};

// One event raised to a full room of two, as a battle raises them.
void BM_RelayRaise(benchmark::State& state) {
    Log::SetConsole(false);
    CountingOutbox outbox;
    Relay relay(outbox, {"asia"}, RelayLimits{});
    ClientSession a{1, "a", "account-a", "session-a"};
    ClientSession b{2, "b", "account-b", "session-b"};
    sv::Envelope connect;
    connect.mutable_relay_connect()->set_app_id("sparkduel");
    connect.mutable_relay_connect()->set_region("asia");
    relay.Handle(a, connect, 0);
    relay.Handle(b, connect, 0);
    sv::Envelope create;
    create.mutable_create_room()->set_room_name("bench");
    create.mutable_create_room()->mutable_options()->set_max_players(2);
    relay.Handle(a, create, 0);
    sv::Envelope join;
    join.mutable_join_room()->set_room_name("bench");
    relay.Handle(b, join, 0);
    sv::Envelope raise;
    raise.mutable_raise_event()->set_code(8);
    raise.mutable_raise_event()->set_content(std::string(32, 'x'));
    raise.mutable_raise_event()->set_receivers(sv::RECEIVERS_ALL);
    for (auto _ : state) {
        benchmark::DoNotOptimize(relay.Handle(a, raise, 0));
    }
    benchmark::DoNotOptimize(outbox.bytes);
}
BENCHMARK(BM_RelayRaise);

void BM_LobbyFilter(benchmark::State& state) {
    // The value 4 lies within 3 to 5, so both comparisons hold and neither can be skipped.
    const LobbyFilter::Properties room{{"C0", int64_t{4}}};
    for (auto _ : state) {
        auto filter = LobbyFilter::Parse("C0 >= 3 AND C0 <= 5", nullptr);
        benchmark::DoNotOptimize(filter->Matches(room));
    }
}
BENCHMARK(BM_LobbyFilter);

}  // namespace
