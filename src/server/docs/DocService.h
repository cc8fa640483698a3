#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "server/ClientSession.h"
#include "server/docs/DocumentStore.h"
#include "services.pb.h"

// The host's document module: reads, merged writes and watches, each held to DocAccess with the
// account id the connection's session signed in as; before sign-in only the version gate is read. The store
// answers later, from the host loop's Poll; those answers and the watches' changes go out through the outbox,
// and one for a connection that has closed meanwhile is dropped. A write of the account's own player
// document goes on to the player writes (the economy), which hold it to what a player may choose.
class DocService {
public:
    class Outbox {
    public:
        virtual ~Outbox() = default;
        // A late answer to a request; the host logs it when it is a refusal.
        virtual void AnswerLater(uint64_t connection, uint32_t requestId,
                                 const sparkduel::services::Response& response, const char* operation) = 0;
        virtual void Deliver(uint64_t connection, const sparkduel::services::Envelope& envelope) = 0;
    };

    // Where a well-formed merged write of "User/{the session's account}" goes instead of the store.
    class PlayerWrites {
    public:
        virtual ~PlayerWrites() = default;
        // Answers through the outbox, or now with the returned refusal.
        virtual std::optional<sparkduel::services::Response> WritePlayer(const ClientSession& session,
                                                                         uint32_t requestId, DocMap fields,
                                                                         const std::string& deviceId) = 0;
    };

    // Watches one connection may hold at once.
    static constexpr size_t kWatchesPerConnection = 16;

    DocService(DocumentStore& store, Outbox& outbox, PlayerWrites& playerWrites)
        : m_cStore(store), m_cOutbox(outbox), m_cPlayerWrites(playerWrites) {}
    ~DocService();
    DocService(const DocService&) = delete;
    DocService& operator=(const DocService&) = delete;

    static bool Serves(const sparkduel::services::Envelope& envelope);
    // A store's failure as the client hears it: a document past its bound is the client's to
    // change, anything else is the host's.
    static sparkduel::services::Response Failed(const DocStatus& status);
    // The answer now for a refusal or an unwatch; nullopt when the store will answer.
    std::optional<sparkduel::services::Response> Handle(const ClientSession& session,
                                                        const sparkduel::services::Envelope& envelope);
    // The connection closed or changed its account: its watches end.
    void Forget(uint64_t connection);
    // Runs the store's answers that are ready; from the host loop, once a turn.
    void Poll() { m_cStore.Poll(std::chrono::milliseconds(0)); }
    size_t Pending() const { return m_cStore.Pending(); }

private:
    using WatchKey = std::pair<uint64_t, uint32_t>;  // connection, the client's watch id

    std::optional<sparkduel::services::Response> Read(const ClientSession& session, uint32_t requestId,
                                                      const sparkduel::services::ReadDocument& read);
    std::optional<sparkduel::services::Response> Write(const ClientSession& session, uint32_t requestId,
                                                       const sparkduel::services::WriteDocument& write);
    std::optional<sparkduel::services::Response> Watch(const ClientSession& session, uint32_t requestId,
                                                       const sparkduel::services::WatchDocument& watch);
    sparkduel::services::Response Unwatch(const ClientSession& session, uint32_t watchId);
    void OnWatched(const WatchKey& key, uint32_t requestId, const DocSnapshot& snapshot);

    DocumentStore& m_cStore;
    Outbox& m_cOutbox;
    PlayerWrites& m_cPlayerWrites;
    struct WatchState {
        DocumentStore::WatchId storeId = 0;
        std::string path;
        bool answered = false;  // the first snapshot went as the watch's answer
    };
    std::map<WatchKey, WatchState> m_dicWatches;
};
