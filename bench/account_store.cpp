// The account store as the host's loop uses it: new guests signed in through the sign-in service,
// each with its account, credential and session, committed a turn of 32 at a time, in a store that
// already holds 1 000 or 100 000 accounts. The time is the loop's processor time per sign-in;
// the commits' syncs are waits, shown by the real time beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "TempFolder.h"
#include "platform/engine/Log.h"
#include "server/ClientSession.h"
#include "server/auth/AuthService.h"
#include "server/auth/TokenIssuer.h"
#include "server/auth/sqlite/SqliteAccountStore.h"
#include "services.pb.h"

namespace sv = sparkduel::services;

namespace {

constexpr int kSignInsPerTurn = 32;
constexpr int kFilledPerCommit = 1000;
constexpr int64_t kNow = 1799064000000;

void BM_NewGuestSignIn(benchmark::State& state) {
    Log::SetConsole(false);
    TempFolder folder;
    std::string error;
    auto tokens = folder.path().empty() ? std::nullopt : TokenIssuer::LoadOrCreate(folder.path(), &error);
    auto store = tokens ? SqliteAccountStore::Open(folder.path() / "accounts.db", 100, &error) : nullptr;
    if (!store) {
        state.SkipWithError(error.empty() ? "cannot make a temporary folder" : error.c_str());
        return;
    }
    AuthService auth(*store, *tokens, AuthService::Settings{});
    sv::Envelope request;
    request.mutable_sign_in_guest();
    uint64_t connection = 0;
    auto signIn = [&] {
        ClientSession session{++connection, "127.0.0.1:1", "", ""};
        return auth.Handle(session, request, kNow).return_code() == sv::OK;
    };
    for (int64_t made = 0; made < state.range(0); ++made) {
        if (!signIn()) {
            state.SkipWithError("a sign-in was refused while filling the store");
            return;
        }
        if ((made + 1) % kFilledPerCommit == 0) {
            store->Commit();
        }
    }
    store->Commit();
    int64_t refused = 0;
    int turn = 0;
    for (auto _ : state) {
        refused += signIn() ? 0 : 1;
        if (++turn == kSignInsPerTurn) {
            turn = 0;
            if (!store->Commit()) {
                ++refused;
            }
        }
    }
    store->Commit();
    if (refused > 0) {
        state.SkipWithError("some sign-ins were refused or not committed");
    }
    state.SetItemsProcessed(state.iterations());
}
// A fixed count, so the store is filled once a size and grows by little while measured.
BENCHMARK(BM_NewGuestSignIn)
    ->ArgName("accounts")
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
