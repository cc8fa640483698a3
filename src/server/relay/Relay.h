#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/ClientSession.h"
#include "server/RateLimiter.h"
#include "server/relay/RelayLimits.h"
#include "server/relay/Room.h"
#include "services.pb.h"

// The realtime relay: rooms partitioned by application id and version, lobbies of the default and
// the SQL-filter kind, joining at random or by name, rejoining as an inactive member, and events
// raised to the room with the sender's actor number stamped here. A connection's user id is the
// account it signed in as; what one connection or account may hold and ask is bounded by the
// RelayLimits, and only a room's master client changes its options.
class Relay {
public:
    // Where the relay's events go.
    class Outbox {
    public:
        virtual ~Outbox() = default;
        // A serialized Envelope: an event going to several members is serialized once.
        virtual void Deliver(uint64_t connection, const std::string& envelopeBytes) = 0;
        // The answer to request `requestId` of `connection`, after Handle returned (a held event's).
        virtual void AnswerLater(uint64_t connection, uint32_t requestId,
                                 const sparkduel::services::Response& response, const char* operation) = 0;
    };

    // Who raised the event being vetted, for a late answer to it.
    struct Raiser {
        uint64_t connection = 0;  // 0: the host raised it
        uint32_t requestId = 0;
    };

    // What happens in the rooms, for a module that judges it (the host's referee of battles). Called
    // from inside the relay's operations: a raised event before it goes out, the rest after the change.
    class Observer {
    public:
        virtual ~Observer() = default;
        // What becomes of a raised event.
        struct Verdict {
            enum class Kind {
                RELAY,
                REFUSE,  // the sender is answered EVENT_REFUSED with `refusal`; nobody else hears of it
                HOLD,    // the observer keeps it, and raises it later with RaiseAs or drops it
            };
            Kind kind = Kind::RELAY;
            std::string refusal;
        };
        // A member raises an event in the room, stamped `sender`.
        virtual Verdict Vet(const Room& room, int32_t sender, uint32_t code, const std::string& content) = 0;
        // The room's one member asked for the computer opponent, which is to play as `actor`; why it
        // cannot, or empty when it does.
        virtual std::string OnComputer(const Room& room, int32_t actor) = 0;
        // A member is no longer active: it left, its connection dropped, or its time ran out.
        virtual void OnLeft(const Room& room, int32_t actor) = 0;
        // The room is about to go; nothing names it after this.
        virtual void OnRoomGone(const Room& room) = 0;
    };

    struct Stats {
        size_t rooms = 0;
        size_t members = 0;
        size_t cachedEventBytes = 0;
        size_t cacheMemoryBytes = 0;  // the capacity of the caches' buffers
    };

    Relay(Outbox& outbox, std::vector<std::string> regions, RelayLimits limits);

    // At most one; null for none.
    void SetObserver(Observer* observer) { m_pObserver = observer; }

    static bool Serves(const sparkduel::services::Envelope& envelope);
    // The answer to a relay operation of a signed-in connection; none when it needs none (a raised
    // event that went out). Events the operation causes are delivered after it returns.
    std::optional<sparkduel::services::Response> Handle(const ClientSession& session,
                                                        const sparkduel::services::Envelope& envelope,
                                                        int64_t nowMillis);
    void OnClosed(uint64_t connection, int64_t nowMillis);
    // Ends the time to live of inactive members and empty rooms.
    void Tick(int64_t nowMillis);

    // The raiser of the event the observer is vetting now.
    const Raiser& Raising() const { return m_cRaising; }
    // Answers a held event's raiser that it was refused (EVENT_REFUSED, `refusal`).
    void RefuseLater(const Raiser& raiser, const std::string& refusal);

    // An event of the host's own in `room`, raised as actor `sender` (which need not be a member any
    // more) to every active member and kept in the room's cache like a member's; the observer is not
    // asked. False when the room's cache cannot keep it (logged).
    bool RaiseAs(const Room& room, int32_t sender, uint32_t code, const std::string& content);

    Stats stats() const;
    // The room named `roomName` that `userId` is an active member of, on any of its connections;
    // null when it is in no room of that name.
    const Room* ActiveRoomOf(const std::string& userId, const std::string& roomName) const;

private:
    using Response = sparkduel::services::Response;

    struct Client {
        std::string userId;
        std::string address;  // the host of the connection's address
        std::string partition;
        Room* room = nullptr;
        int32_t actor = 0;
        size_t roomsMade = 0;  // live rooms this connection made
    };

    Response Connect(const ClientSession& session, const sparkduel::services::RelayConnect& request);
    Response JoinRandom(uint64_t connection, Client& client,
                        const sparkduel::services::JoinRandomRoom& request, int64_t now);
    // A room of the relay's naming when `name` is empty.
    Response Create(uint64_t connection, Client& client, const std::string& name,
                    const sparkduel::services::RoomOptions& options, const sparkduel::services::Lobby& lobby,
                    int64_t now);
    Response Join(uint64_t connection, Client& client, const sparkduel::services::JoinRoom& request,
                  int64_t now);
    Response Leave(Client& client, bool becomeInactive, int64_t now);
    std::optional<Response> Raise(Client& client, const sparkduel::services::RaiseEvent& request,
                                  Raiser raiser);
    // Why the caches cannot keep one more event of that size in `room`; none when they can.
    std::optional<Response> CacheRefusal(const Room& room, size_t contentBytes);
    // Caches (when asked, and CacheRefusal said it may) and relays one event of `sender`.
    void Forward(Room& room, int32_t sender, uint32_t code, const std::string& content, bool cache,
                 int32_t exceptActor);
    Response SetOptions(Client& client, const sparkduel::services::SetRoomOptions& request);
    Response PlayComputer(Client& client);

    // Puts the connection into the room as `member` and answers with the room; the cached events
    // and the join event follow the answer.
    Response Enter(uint64_t connection, Client& client, Room& room, const Room::Member& member);
    void SendToMembers(const Room& room, const sparkduel::services::Envelope& envelope, int32_t exceptActor);
    // The leave event to the other members, and the observer told.
    void SendLeft(const Room& room, int32_t actorNumber, bool inactive);
    void RemoveIfExpired(Room& room, int64_t now);
    // RATE_LIMITED when the account may not look a room name up now: over its rate of creations and
    // joins by name, or of names that found no room.
    std::optional<Response> RefuseLookup(const Client& client, RateLimiter::Clock::time_point at) const;
    // An answer that told the client no room of a name exists: paid by its account and its address.
    void TakeFailedJoin(const Client& client, RateLimiter::Clock::time_point at);
    // Too little left of the event caches' bound for a new room's first event of the largest size.
    bool CachesFull() const;
    // LIMIT_REACHED for `what` at the caches' bound; logged once until a room's cache is freed, as
    // the host logs every refusal anyway.
    Response RefuseForCaches(const std::string& what);

    std::string RoomKey(const std::string& partition, const std::string& name) const;
    std::string LobbyKey(const std::string& partition, const sparkduel::services::Lobby& lobby) const;
    std::string NewRoomName(const std::string& partition) const;

    Outbox& m_cOutbox;
    Observer* m_pObserver = nullptr;
    Raiser m_cRaising;  // while the observer vets an event
    std::vector<std::string> m_listRegions;
    RelayLimits m_cLimits;
    RateLimiter m_cRoomEntries;  // per account
    RateLimiter m_cFailedJoins;  // per account
    RateLimiter m_cFailedJoinsByAddress;
    size_t m_nCacheMemory = 0;  // every room's Room::cacheMemory()
    bool m_bCacheBoundLogged = false;
    std::unordered_map<uint64_t, Client> m_dicClients;
    std::unordered_map<std::string, std::unique_ptr<Room>> m_dicRooms;
    // The rooms of each lobby in the order they were made: a random join fills the oldest first.
    std::unordered_map<std::string, std::vector<Room*>> m_dicLobbies;
};
