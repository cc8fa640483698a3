#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "platform/services/AuthClient.h"
#include "platform/services/RealtimeClient.h"
#include "platform/services/ServiceConnection.h"
#include "server/EmbeddedHost.h"
#include "server/docs/DocumentStore.h"

// A real services host on loopback, on its own thread, with a fresh data folder for each test; and
// players that sign in and use the relay as the game does.
class ServicesFixture : public ::testing::Test {
protected:
    // A player of the game: its sign-in, its relay client, and everything the relay told it.
    struct Player {
        std::unique_ptr<AuthClient> ownedAuth;
        AuthClient* auth = nullptr;
        std::unique_ptr<RealtimeClient> realtime;
        std::vector<RealtimeEvent> events;
        std::vector<OperationResponse> responses;

        void Service();
        // The room events (codes 1 to 199) received so far, as "code:sender:content".
        std::vector<std::string> RoomEvents() const;
        // The return code of the last response to `operation`; -9999 while none came.
        int32_t LastCode(RealtimeOperation operation) const;
        std::string accountId() const { return auth->accountId(); }
    };

    void SetUp() override;
    void TearDown() override;

    void StartHost();
    // The same data folder and port, the clock of `hostClock`.
    void RestartHost();
    ServiceEndpoint Endpoint() const { return m_cHost.Endpoint(); }
    const std::filesystem::path& Dir() const { return m_dir; }

    // A guest with its own credential file `name`, signed in.
    std::unique_ptr<Player> SignedIn(const std::string& name);
    // A second relay client for the same account (a second device or a restarted game).
    std::unique_ptr<Player> SameAccount(Player& player);
    // Connects the player's relay client and waits until it is ready.
    void ConnectRelay(Player& player);
    // Sends the operation and waits for its response.
    int32_t Await(Player& player, RealtimeOperation operation, const std::function<bool()>& send);
    // A connection of the test's own, once the host has taken it (ready) or turned it away.
    std::unique_ptr<ServiceConnection> OpenConnection();
    // Sends the request on a connection of the test's own and waits for the host's answer.
    sparkduel::services::Response Ask(ServiceConnection& connection,
                                      const sparkduel::services::Envelope& request);

    // Services every player until `done` holds; false after a generous wait (a hang, not a speed check).
    bool PumpUntil(const std::function<bool()>& done, std::initializer_list<Player*> players);
    // Services the players for a few round trips, to let anything that would arrive arrive.
    void Settle(std::initializer_list<Player*> players);

    // The task's result once done; `service` pumps the clients it waits on.
    template <class T>
    T AwaitTask(const Task<T>& task, const std::function<void()>& service) {
        EXPECT_TRUE(PumpUntil(
            [&] {
                service();
                return task.IsDone();
            },
            {}));
        return task.IsDone() ? task.Result() : T{};
    }

    static RaiseEventOptions ToAllCached();

    // The host's documents as the operator tool reaches them: in the store itself, past every rule
    // of the host. Read: none when there is no document.
    std::optional<DocMap> StoredDocument(const std::string& path);
    // A merged write, as `sparkduel-tool docs set` makes it.
    void StoreDocument(const std::string& path, const DocMap& fields);

    // The host's clock (Unix milliseconds) for the next start; empty: this machine's.
    std::function<int64_t()> hostClock;
    // The host's settings for the next start; its folder, port and clock are the fixture's.
    ServicesHostOptions hostOptions;

private:
    DocumentStore& OperatorStore();

    std::filesystem::path m_dir;
    EmbeddedHost m_cHost;
    std::unique_ptr<DocumentStore> m_pOperatorStore;
    uint16_t m_nPort = 0;
};
