/*
 * Matches connected clients into rooms and passes their events on to the other members, through an
 * outbox. Handle takes each request: a connect first binds the connection to an account and
 * partition, and the other operations need that record. Create and both joins end in Enter;
 * leaving, a closed connection and Tick end in RemoveIfExpired, where a room is destroyed.
 * m_dicRooms owns the rooms, while lobbies and client records hold plain pointers that must be
 * dropped before a room goes. A running total of cache memory bounds all rooms together, and an
 * optional observer vets events and hears of departures.
 */
#include "server/relay/Relay.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "server/Limits.h"
#include "server/Reply.h"
#include "server/StackArena.h"
#include "server/relay/LobbyFilter.h"

namespace sv = sparkduel::services;

namespace {

// Raise spells this number out in its refusal text, so the two must change together.
constexpr uint32_t kLastUserEventCode = 199;
// Bytes of stack that Forward sets aside for the one envelope it builds per event.
constexpr size_t kEventArenaBytes = 1024;

// Counts bytes, not characters, so a name in a multi-byte encoding reaches the bound with fewer
// letters.
bool WithinName(const std::string& text) {
    return text.size() <= Limits::kNameBytes;
}

// The refusal of a room or lobby name a client sent, if it has one.
std::optional<sv::Response> RefuseName(const std::string& name, const char* what) {
    // Only the upper bound is checked: an empty name is not too long. Create relies on that, since
    // empty asks for a generated name, while Join turns an empty name away itself.
    if (!WithinName(name)) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, std::string(what) + " is over its bound of " +
                                                      std::to_string(Limits::kNameBytes) + " bytes");
    }
    // A line feed is what RoomKey and LobbyKey put between their parts, so a room or lobby name
    // must not carry one.
    if (LogText::FindControl(name) != std::string::npos) {
        return Reply::Refuse(sv::INVALID_OPERATION, std::string(what) + " holds a control character");
    }
    return std::nullopt;
}

sv::Response NotInRoom() {
    return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "not in a room");
}

// Puts the caller's milliseconds on the rate limiters' clock, so 5000 becomes the point five
// seconds after that clock's epoch. The limiters are given this time on each call, so Allows and
// the Take that follows must use the same one.
RateLimiter::Clock::time_point At(int64_t nowMillis) {
    return RateLimiter::Clock::time_point(std::chrono::milliseconds(nowMillis));
}

}  // namespace

// The three limiters count different things: creations by name and joins by name per account,
// names of no room per account, and the same failures per address.
Relay::Relay(Outbox& outbox, std::vector<std::string> regions, RelayLimits limits)
    : m_cOutbox(outbox),
      m_listRegions(std::move(regions)),
      m_cLimits(limits),
      m_cRoomEntries(limits.roomEntryLimit),
      m_cFailedJoins(limits.failedJoinLimit),
      m_cFailedJoinsByAddress(limits.failedJoinAddressLimit) {}

// Handle needs a case for each operation listed here; one added only here would be answered
// INVALID_OPERATION.
bool Relay::Serves(const sv::Envelope& envelope) {
    switch (envelope.body_case()) {
        case sv::Envelope::kRelayConnect:
        case sv::Envelope::kJoinRandomRoom:
        case sv::Envelope::kCreateRoom:
        case sv::Envelope::kJoinRoom:
        case sv::Envelope::kLeaveRoom:
        case sv::Envelope::kRaiseEvent:
        case sv::Envelope::kSetRoomOptions:
        case sv::Envelope::kPlayComputer:
            return true;
        default:
            return false;
    }
}

// Gives nullopt only for a raised event that was forwarded or held by the observer; the other
// operations are answered at once.
std::optional<sv::Response> Relay::Handle(const ClientSession& session, const sv::Envelope& envelope,
                                          int64_t now) {
    // Connecting comes before the lookup because it is what creates the client record the rest
    // depend on.
    if (envelope.body_case() == sv::Envelope::kRelayConnect) {
        return Connect(session, envelope.relay_connect());
    }
    auto it = m_dicClients.find(session.id);
    if (it == m_dicClients.end()) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "connect to the relay first");
    }
    Client& client = it->second;
    // The record keeps the account it was made for. If the session has since signed in as another,
    // going on would act in rooms under the old user id.
    if (client.userId != session.accountId) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE,
                             "signed in as another account; connect to the relay again");
    }
    switch (envelope.body_case()) {
        case sv::Envelope::kJoinRandomRoom:
            return JoinRandom(session.id, client, envelope.join_random_room(), now);
        case sv::Envelope::kCreateRoom: {
            // Create does not look at client.room itself, so its callers must: here and in
            // JoinRandom.
            if (client.room) {
                return Reply::Refuse(sv::JOIN_FAILED_PEER_ALREADY_JOINED, "already in a room");
            }
            const sv::CreateRoom& request = envelope.create_room();
            return Create(session.id, client, request.room_name(), request.options(), request.lobby(), now);
        }
        case sv::Envelope::kJoinRoom:
            return Join(session.id, client, envelope.join_room(), now);
        case sv::Envelope::kLeaveRoom:
            return Leave(client, envelope.leave_room().become_inactive(), now);
        case sv::Envelope::kRaiseEvent:
            return Raise(client, envelope.raise_event(), Raiser{session.id, envelope.request_id()});
        case sv::Envelope::kSetRoomOptions:
            return SetOptions(client, envelope.set_room_options());
        case sv::Envelope::kPlayComputer:
            return PlayComputer(client);
        default:
            return Reply::Refuse(sv::INVALID_OPERATION, "not an operation of the relay");
    }
}

sv::Response Relay::Connect(const ClientSession& session, const sv::RelayConnect& request) {
    auto existing = m_dicClients.find(session.id);
    // A member is known in its room by user id and the room is filed under its partition, so
    // neither may change while the client is inside.
    if (existing != m_dicClients.end() && existing->second.room) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "leave the room before connecting again");
    }
    if (request.app_id().empty() || !WithinName(request.app_id()) || !WithinName(request.app_version()) ||
        !WithinName(request.region())) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE,
                             "the application id is empty, or a field is over its bound");
    }
    if (std::find(m_listRegions.begin(), m_listRegions.end(), request.region()) == m_listRegions.end()) {
        return Reply::Refuse(sv::INVALID_REGION,
                             "this host serves no region " + LogText::Client(request.region()));
    }
    // Reuses the record when the connection connects again, so roomsMade carries over and a second
    // connect does not reset the count of living rooms.
    Client& client = m_dicClients[session.id];
    client.userId = session.accountId;
    client.address = std::string(RateLimiter::HostOf(session.address));
    // Application id and version decide who can meet whom; the region is only checked against the
    // served list and is not part of the partition. Id "game" with version "2" gives "game\n2".
    client.partition = request.app_id() + "\n" + request.app_version();
    Log::Info("Relay: " + session.Name() + " entered as " + session.accountId + " (application " +
              LogText::Client(request.app_id()) + " " + LogText::Client(request.app_version()) + ", region " +
              LogText::Client(request.region()) + ")");
    return Reply::Ok();
}

// With partition "game\n2" and name "abc" the key is "game\n2\nabc". Rooms are stored, found and
// erased by this form, so it must be built here each time.
std::string Relay::RoomKey(const std::string& partition, const std::string& name) const {
    return partition + "\n" + name;
}

// The kind is part of the key, so lobbies of one name but different kinds keep separate room
// lists.
std::string Relay::LobbyKey(const std::string& partition, const sv::Lobby& lobby) const {
    return partition + "\n" + lobby.name() + "\n" + std::to_string(lobby.kind());
}

// Draws 8 random bytes and writes them as 16 hex digits, drawing again while the partition has a
// room of that name. The buffer is 17 characters because sodium_bin2hex adds a terminating zero.
std::string Relay::NewRoomName(const std::string& partition) const {
    while (true) {
        uint8_t bytes[8];
        randombytes_buf(bytes, sizeof bytes);
        char hex[sizeof bytes * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
        if (!m_dicRooms.count(RoomKey(partition, hex))) {
            return hex;
        }
    }
}

// Takes the first fitting room of the lobby, otherwise creates one in the same lobby if the
// request allows it, so that a later player with the same request can find it. Unlike a join by
// name it is not charged to the limiters, unless it goes on to create a room with a name the
// client chose.
sv::Response Relay::JoinRandom(uint64_t connection, Client& client, const sv::JoinRandomRoom& request,
                               int64_t now) {
    if (client.room) {
        return Reply::Refuse(sv::JOIN_FAILED_PEER_ALREADY_JOINED, "already in a room");
    }
    if (auto refused = RefuseName(request.lobby().name(), "the lobby name")) {
        return *refused;
    }
    if (request.sql_filter().size() > Limits::kFilterBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the filter is over its bound");
    }
    // Stays empty when no filter was sent, and the loop below then skips the filter test. Text
    // that does not parse refuses the request instead of matching everything.
    std::optional<LobbyFilter> filter;
    if (!request.sql_filter().empty()) {
        if (request.lobby().kind() != sv::LOBBY_SQL) {
            return Reply::Refuse(sv::INVALID_OPERATION, "a filter needs a lobby of the SQL kind");
        }
        std::string error;
        filter = LobbyFilter::Parse(request.sql_filter(), &error);
        if (!filter) {
            return Reply::Refuse(sv::INVALID_OPERATION, "the filter is not valid: " + error);
        }
    }
    auto lobby = m_dicLobbies.find(LobbyKey(client.partition, request.lobby()));
    if (lobby != m_dicLobbies.end()) {
        // New rooms are appended and removal keeps the order, so the oldest fitting room fills
        // first.
        for (Room* room : lobby->second) {
            // FindUser also finds inactive members, so a player is not matched into a room it
            // dropped out of; the way back there is Join by name. An expected size of 0 accepts
            // rooms of any size.
            if (!room->open() || !room->visible() || room->full() || room->FindUser(client.userId) ||
                (request.expected_max_players() > 0 &&
                 room->maxPlayers() != request.expected_max_players()) ||
                (filter && !filter->Matches(room->lobbyProperties()))) {
                continue;
            }
            Room::Member& member = room->Add(client.userId, connection);
            return Enter(connection, client, *room, member);
        }
    }
    if (!request.create_if_none()) {
        return Reply::Refuse(sv::NO_RANDOM_MATCH_FOUND, "no open room matches");
    }
    return Create(connection, client, request.create_room_name(), request.create_options(), request.lobby(),
                  now);
}

// Only asks the limiters and takes nothing; the callers charge afterwards, once they know what the
// attempt cost. Either failure limiter, the account's or the address's, is enough to refuse.
std::optional<sv::Response> Relay::RefuseLookup(const Client& client,
                                                RateLimiter::Clock::time_point at) const {
    if (!m_cFailedJoins.Allows(client.userId, at) || !m_cFailedJoinsByAddress.Allows(client.address, at)) {
        return Reply::Refuse(sv::RATE_LIMITED,
                             "too many names of no room from this account; join by name again in a while");
    }
    if (!m_cRoomEntries.Allows(client.userId, at)) {
        return Reply::Refuse(
            sv::RATE_LIMITED,
            "too many room creations and joins by name from this account; try again shortly");
    }
    return std::nullopt;
}

// Charged to both keys, so accounts that share an address also share that address's allowance.
void Relay::TakeFailedJoin(const Client& client, RateLimiter::Clock::time_point at) {
    m_cFailedJoins.Take(client.userId, at);
    m_cFailedJoinsByAddress.Take(client.address, at);
}

// A new room must leave space for its first cache at the largest event content, so creation stops
// a little before the bound itself. Reaching the bound exactly is still allowed.
bool Relay::CachesFull() const {
    return m_nCacheMemory + Room::FirstCacheMemory(Limits::kEventContentBytes) > m_cLimits.cacheMemoryBytes;
}

sv::Response Relay::RefuseForCaches(const std::string& what) {
    const std::string bound = std::to_string(m_cLimits.cacheMemoryBytes);
    // One warning stands for a run of refusals; RemoveIfExpired clears the flag when a room that
    // held cache memory ends. The client gets its refusal each time.
    if (!m_bCacheBoundLogged) {
        m_bCacheBoundLogged = true;
        Log::Warning("Relay: " + what + " refused: the rooms' event caches hold " +
                     std::to_string(m_nCacheMemory) + " bytes, at the host's bound of " + bound +
                     "; more such refusals are not logged here until a room with a cache ends");
    }
    return Reply::Refuse(sv::LIMIT_REACHED,
                         "the host's event caches are at their bound of " + bound + " bytes");
}

// Makes the room and enters its creator. The checks run before anything is charged or stored, so a
// refusal leaves the limiters and the maps as they were.
sv::Response Relay::Create(uint64_t connection, Client& client, const std::string& name,
                           const sv::RoomOptions& options, const sv::Lobby& lobby, int64_t now) {
    if (auto refused = RefuseName(name, "the room name")) {
        return *refused;
    }
    if (auto refused = RefuseName(lobby.name(), "the lobby name")) {
        return *refused;
    }
    std::string error;
    if (!Room::ValidOptions(options, m_cLimits, &error)) {
        return Reply::Refuse(sv::INVALID_OPERATION, "room options: " + error);
    }
    // Counts living rooms, not rooms ever made: it goes up below and down in RemoveIfExpired. With
    // a limit of 3, a fourth room is refused until one of the three ends.
    if (client.roomsMade >= m_cLimits.roomsPerConnection) {
        return Reply::Refuse(sv::LIMIT_REACHED, "this connection made " + std::to_string(client.roomsMade) +
                                                    " rooms that still live, as many as one may");
    }
    if (CachesFull()) {
        return RefuseForCaches("a new room" + (name.empty() ? std::string() : " " + LogText::Client(name)));
    }
    // A room of the client's naming tells it the name was free: a guess at a friend room, paid
    // like a join by name of no room. A name taken costs nothing, so the game's retries are free.
    const bool named = !name.empty();
    const auto at = At(now);
    if (named) {
        if (auto refused = RefuseLookup(client, at)) {
            return *refused;
        }
    }
    const std::string roomName = named ? name : NewRoomName(client.partition);
    const std::string key = RoomKey(client.partition, roomName);
    // Can be true only for a name the client chose, as NewRoomName has already passed over the
    // taken ones.
    if (m_dicRooms.count(key)) {
        return Reply::Refuse(sv::GAME_ID_ALREADY_EXISTS,
                             "a room named " + LogText::Client(roomName) + " exists");
    }
    if (named) {
        m_cRoomEntries.Take(client.userId, at);
        TakeFailedJoin(client, at);
    }
    auto room =
        std::make_unique<Room>(client.partition, roomName, LobbyKey(client.partition, lobby), options);
    // Moving the unique_ptr into the map does not move the Room, so this reference and the
    // pointers kept by the lobby and the clients hold until the map entry is erased.
    Room& created = *room;
    m_dicRooms.emplace(key, std::move(room));
    m_dicLobbies[created.lobbyKey()].push_back(&created);
    ++client.roomsMade;
    Room::Member& member = created.Add(client.userId, connection);
    return Enter(connection, client, created, member);
}

// Enters a room by name, as a newcomer or as a returning member. The order of the checks matters:
// membership is tested before closed and full, so a dropped player gets back into a battle that
// takes no one new.
sv::Response Relay::Join(uint64_t connection, Client& client, const sv::JoinRoom& request, int64_t now) {
    if (client.room) {
        return Reply::Refuse(sv::JOIN_FAILED_PEER_ALREADY_JOINED, "already in a room");
    }
    if (request.room_name().empty()) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the room name is empty");
    }
    if (auto refused = RefuseName(request.room_name(), "the room name")) {
        return *refused;
    }
    // Before the name is looked up, so that a refusal says nothing of which rooms exist.
    const auto at = At(now);
    if (auto refused = RefuseLookup(client, at)) {
        return *refused;
    }
    // Charged for each attempt that gets this far, found or not; a name of no room costs a failed
    // join on top.
    m_cRoomEntries.Take(client.userId, at);
    const std::string name = LogText::Client(request.room_name());
    auto it = m_dicRooms.find(RoomKey(client.partition, request.room_name()));
    if (it == m_dicRooms.end()) {
        TakeFailedJoin(client, at);
        return Reply::Refuse(sv::GAME_DOES_NOT_EXIST, "no room named " + name);
    }
    Room& room = *it->second;
    // A member still active is refused, so one user cannot hold the same seat from two
    // connections. An inactive one keeps its actor number and is tied to the new connection,
    // whether or not the request asked to rejoin.
    if (Room::Member* member = room.FindUser(client.userId)) {
        if (!member->inactive()) {
            return Reply::Refuse(sv::JOIN_FAILED_FOUND_ACTIVE_JOINER,
                                 "user " + client.userId + " is still an active member of " + name);
        }
        room.Reactivate(*member, connection);
        return Enter(connection, client, room, *member);
    }
    // A client that asks to rejoin expects its old seat, so it is refused here and not let in as a
    // new member.
    if (request.rejoin()) {
        return Reply::Refuse(sv::JOIN_FAILED_WITH_REJOINER_NOT_FOUND,
                             "user " + client.userId + " was never a member of " + name);
    }
    // Once closed for a battle, a room takes none but its own members back.
    if (!room.open()) {
        return Reply::Refuse(sv::GAME_CLOSED, "room " + name + " is closed");
    }
    if (room.full()) {
        return Reply::Refuse(sv::GAME_FULL, "room " + name + " is full");
    }
    return Enter(connection, client, room, room.Add(client.userId, connection));
}

// The common end of creating and joining. The member must already be in the room, because the
// state in the answer and the join event are both taken from the room's member list.
sv::Response Relay::Enter(uint64_t connection, Client& client, Room& room, const Room::Member& member) {
    client.room = &room;
    client.actor = member.actorNumber;
    sv::Response response;
    *response.mutable_room() = room.State(member.actorNumber);
    // The cached events first, in the order they were raised, then the join event to everyone.
    for (size_t i = 0; i < room.cachedEvents(); ++i) {
        const Room::CachedEvent cached = room.CachedAt(i);
        sv::Envelope envelope;
        sv::RoomEvent* event = envelope.mutable_event()->mutable_room_event();
        event->set_code(cached.code);
        event->set_sender(cached.sender);
        event->set_content(std::string(cached.content));
        m_cOutbox.Deliver(connection, envelope.SerializeAsString());
    }
    // Goes to the newcomer too: the 0 passed as the excepted actor leaves nobody out, since
    // members' numbers are not 0.
    sv::Envelope joined;
    sv::ActorJoined* event = joined.mutable_event()->mutable_actor_joined();
    event->set_actor_number(member.actorNumber);
    event->set_master_actor_number(room.masterActor());
    *event->mutable_actors() = response.room().actors();
    SendToMembers(room, joined, 0);
    return response;
}

// With becomeInactive the seat may be kept for a return by name; Drop tells whether it was, and
// that is what the others hear. Otherwise the member is removed at once.
sv::Response Relay::Leave(Client& client, bool becomeInactive, int64_t now) {
    if (!client.room) {
        return NotInRoom();
    }
    Room& room = *client.room;
    const int32_t actor = client.actor;
    // Cleared before the room is touched, since RemoveIfExpired below may destroy it and the
    // record would keep a pointer to freed memory. The actor number is copied first because the
    // steps below still need it.
    client.room = nullptr;
    client.actor = 0;
    const bool inactive = becomeInactive && room.Drop(actor, now);
    if (!becomeInactive) {
        room.Remove(actor, now);
    }
    // Sent after the member list has changed, so the master actor number in it is the one in force
    // after the departure. RemoveIfExpired comes last, as the room may not be used after it.
    SendLeft(room, actor, inactive);
    RemoveIfExpired(room, now);
    return Reply::Ok();
}

// Checks the event, lets the observer vet it, then forwards it. A forwarded event has no answer of
// its own, so nullopt covers both sent and held.
std::optional<sv::Response> Relay::Raise(Client& client, const sv::RaiseEvent& request, Raiser raiser) {
    if (!client.room) {
        return NotInRoom();
    }
    if (request.code() == 0 || request.code() > kLastUserEventCode) {
        return Reply::Refuse(sv::INVALID_OPERATION, "event codes run from 1 to 199");
    }
    if (request.content().size() > Limits::kEventContentBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "an event of " + std::to_string(request.content().size()) +
                                                      " bytes; the bound is " +
                                                      std::to_string(Limits::kEventContentBytes));
    }
    Room& room = *client.room;
    if (request.add_to_room_cache()) {
        if (std::optional<Response> refused = CacheRefusal(room, request.content().size())) {
            return refused;
        }
    }
    // Asked once the event can go: what the observer takes in has gone out.
    if (m_pObserver) {
        // Set only for the length of Vet, so the observer's work can be tied to the connection and
        // request being vetted, and cleared right after so that no later work is.
        m_cRaising = raiser;
        const Observer::Verdict verdict =
            m_pObserver->Vet(room, client.actor, request.code(), request.content());
        m_cRaising = {};
        if (verdict.kind == Observer::Verdict::Kind::REFUSE) {
            return Reply::Refuse(sv::EVENT_REFUSED, verdict.refusal);
        }
        // A held event is neither cached nor sent here, and the raiser has no answer yet;
        // RefuseLater can still refuse it.
        if (verdict.kind == Observer::Verdict::Kind::HOLD) {
            return std::nullopt;
        }
    }
    // Passing 0 sends to all active members, the raiser included. Otherwise the raiser is left
    // out: an event from actor 2 in a room of 1, 2 and 3 reaches 1 and 3.
    Forward(room, client.actor, request.code(), request.content(), request.add_to_room_cache(),
            request.receivers() == sv::RECEIVERS_ALL ? 0 : client.actor);
    return std::nullopt;
}

// Connection 0 stands for no waiting client, and then nothing is sent.
void Relay::RefuseLater(const Raiser& raiser, const std::string& refusal) {
    if (raiser.connection != 0) {
        m_cOutbox.AnswerLater(raiser.connection, raiser.requestId, Reply::Refuse(sv::EVENT_REFUSED, refusal),
                              "raise event");
    }
}

// Raises an event in a member's name for the host, without asking the observer. It is always
// cached and goes to all active members, the named sender too; false means it was not raised.
bool Relay::RaiseAs(const Room& room, int32_t sender, uint32_t code, const std::string& content) {
    // The caller holds a const room, so the relay's own changeable one is looked up by key.
    // Comparing the addresses turns down a different room that bears the same name.
    auto it = m_dicRooms.find(RoomKey(room.partition(), room.name()));
    if (it == m_dicRooms.end() || it->second.get() != &room) {
        return false;
    }
    if (std::optional<Response> refused = CacheRefusal(room, content.size())) {
        Log::Error("Relay: the host's event " + std::to_string(code) + " in room " +
                   LogText::Client(room.name()) + " was not raised: " + refused->debug_message());
        return false;
    }
    Forward(*it->second, sender, code, content, true, 0);
    return true;
}

// Checks the host's bound first, then the room's own, and reserves nothing: Forward does the
// adding, so it must follow with no other caching in between.
std::optional<sv::Response> Relay::CacheRefusal(const Room& room, size_t contentBytes) {
    // The total already includes this room, so its present share is taken out before its future
    // one is added. With 900 held in all, 100 of it here and 160 after the event, the sum is 960,
    // and that is held against the bound.
    if (m_nCacheMemory - room.cacheMemory() + room.CacheMemoryWith(contentBytes) >
        m_cLimits.cacheMemoryBytes) {
        return RefuseForCaches("a cached event in room " + LogText::Client(room.name()));
    }
    if (!room.CanCache(contentBytes)) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the room's event cache is full");
    }
    return std::nullopt;
}

// Caches the event if asked, then sends it. It checks no bounds itself, so a caller that caches
// must have passed CacheRefusal first.
void Relay::Forward(Room& room, int32_t sender, uint32_t code, const std::string& content, bool cache,
                    int32_t exceptActor) {
    if (cache) {
        // The total grows by what the room's memory really grew, which need not equal the
        // content's size. RemoveIfExpired later subtracts the room's whole figure, so the two must
        // stay in step.
        const size_t held = room.cacheMemory();
        room.Cache(code, sender, content);
        m_nCacheMemory += room.cacheMemory() - held;
    }
    // Built on the stack: the relay's busiest path allocates nothing of its own but the cache's copy.
    StackArena<kEventArenaBytes> arena;
    sv::Envelope& envelope = arena.Create<sv::Envelope>();
    sv::RoomEvent* event = envelope.mutable_event()->mutable_room_event();
    event->set_code(code);
    event->set_sender(sender);
    event->set_content(content);
    SendToMembers(room, envelope, exceptActor);
}

// Seats the computer in a closed room with one member. Inactive members count as well, so a room
// whose second player may still come back is refused.
sv::Response Relay::PlayComputer(Client& client) {
    if (!client.room) {
        return NotInRoom();
    }
    Room& room = *client.room;
    std::string refusal;
    if (room.open()) {
        refusal = "the room is open; the computer plays in a closed room";
    } else if (room.members().size() != 1) {
        refusal = "the computer plays in a room of one member";
    } else if (room.computerActor() != 0) {
        refusal = "the computer plays in this room already";
    } else if (!m_pObserver) {
        refusal = "this host plays no computer";
    } else {
        // The observer is told the number the computer is about to get and answers with a reason,
        // or an empty string to agree. It is asked before AddComputer, so a refusal leaves the
        // room unchanged.
        refusal = m_pObserver->OnComputer(room, room.nextActor());
    }
    if (!refusal.empty()) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, refusal);
    }
    room.AddComputer();
    Log::Info("Relay: the computer plays as actor " + std::to_string(room.computerActor()) + " in room " +
              LogText::Client(room.name()));
    return Reply::Ok();
}

// The member who made the change gets only the answer; the others are sent the room's new state.
// That one message serves all of them, so it is built for actor 0 and not for a particular member.
sv::Response Relay::SetOptions(Client& client, const sv::SetRoomOptions& request) {
    if (!client.room) {
        return NotInRoom();
    }
    Room& room = *client.room;
    if (client.actor != room.masterActor()) {
        return Reply::Refuse(sv::NOT_PERMITTED, "only the room's master client (actor " +
                                                    std::to_string(room.masterActor()) +
                                                    ") may change its options");
    }
    std::string error;
    const sv::ReturnCode code = room.Apply(request, m_cLimits, &error);
    if (code != sv::OK) {
        return Reply::Refuse(code, "room options: " + error);
    }
    sv::Envelope changed;
    *changed.mutable_event()->mutable_room_options_changed()->mutable_room() = room.State(0);
    SendToMembers(room, changed, client.actor);
    return Reply::Ok();
}

// Serializes once and hands the same bytes to each receiver. Inactive members are skipped because
// the connection stored for them is no longer in the room; an exceptActor of 0 skips nobody else.
void Relay::SendToMembers(const Room& room, const sv::Envelope& envelope, int32_t exceptActor) {
    const std::string bytes = envelope.SerializeAsString();
    for (const Room::Member& member : room.members()) {
        if (!member.inactive() && member.actorNumber != exceptActor) {
            m_cOutbox.Deliver(member.connection, bytes);
        }
    }
}

// Call it after the room's members have been updated and before RemoveIfExpired, since both the
// message and the observer read the room.
void Relay::SendLeft(const Room& room, int32_t actorNumber, bool inactive) {
    sv::Envelope left;
    sv::ActorLeft* event = left.mutable_event()->mutable_actor_left();
    event->set_actor_number(actorNumber);
    event->set_inactive(inactive);
    event->set_master_actor_number(room.masterActor());
    SendToMembers(room, left, actorNumber);
    if (m_pObserver) {
        m_pObserver->OnLeft(room, actorNumber);
    }
}

// The one place where a room ends. The observer, the cache total, the creator's count and the
// lobby list are dealt with while the room still exists, and erasing the map entry comes last
// because it destroys the room. The caller's reference is dead afterwards.
void Relay::RemoveIfExpired(Room& room, int64_t now) {
    if (!room.Expired(now)) {
        return;
    }
    if (m_pObserver) {
        m_pObserver->OnRoomGone(room);
    }
    if (room.cacheMemory() > 0) {
        m_nCacheMemory -= room.cacheMemory();
        m_bCacheBoundLogged = false;
    }
    // The creator may have disconnected; its record and count are then gone and there is nothing
    // to lower.
    if (auto creator = m_dicClients.find(room.creatorConnection()); creator != m_dicClients.end()) {
        --creator->second.roomsMade;
    }
    auto lobby = m_dicLobbies.find(room.lobbyKey());
    if (lobby != m_dicLobbies.end()) {
        std::erase(lobby->second, &room);
        // Empty lobbies are dropped, so names that clients made up do not pile up in the map;
        // Create makes the entry again when needed.
        if (lobby->second.empty()) {
            m_dicLobbies.erase(lobby);
        }
    }
    m_dicRooms.erase(RoomKey(room.partition(), room.name()));
}

// Treats a lost connection like a leave that asks to stay inactive, so the player can come back
// through Join on a new connection. A connection that never entered the relay has no record and is
// ignored.
void Relay::OnClosed(uint64_t connection, int64_t now) {
    auto it = m_dicClients.find(connection);
    if (it == m_dicClients.end()) {
        return;
    }
    // Copied out first, because erasing the record ends the iterator's life.
    Room* room = it->second.room;
    const int32_t actor = it->second.actor;
    m_dicClients.erase(it);
    if (!room) {
        return;
    }
    const bool inactive = room->Drop(actor, now);
    SendLeft(*room, actor, inactive);
    RemoveIfExpired(*room, now);
}

// Gives up the seats of members inactive for too long, then ends expired rooms. Without these
// calls a room nobody touches again would stay.
void Relay::Tick(int64_t now) {
    // Works from a list of pointers because RemoveIfExpired erases from m_dicRooms, which would
    // break a loop running over the map itself. Each turn removes at most its own room, so the
    // later pointers stay good.
    std::vector<Room*> rooms;
    rooms.reserve(m_dicRooms.size());
    for (auto& [key, room] : m_dicRooms) {
        rooms.push_back(room.get());
    }
    for (Room* room : rooms) {
        for (int32_t actor : room->ExpireInactive(now)) {
            // The others may have heard of this actor before, as inactive; this second message
            // with false says the seat is gone for good.
            SendLeft(*room, actor, false);
        }
        RemoveIfExpired(*room, now);
    }
}

// Walks all the rooms on each call, except for the cache memory, which is the running total the
// bounds are checked against. The member count includes inactive ones.
Relay::Stats Relay::stats() const {
    Stats stats;
    stats.rooms = m_dicRooms.size();
    stats.cacheMemoryBytes = m_nCacheMemory;
    for (const auto& [key, room] : m_dicRooms) {
        stats.members += room->members().size();
        stats.cachedEventBytes += room->cacheBytes();
    }
    return stats;
}

// Searches the client records and not the rooms, so only members present now are found: leaving
// clears the record's room and a closed connection erases the record. The relay keeps ownership,
// and the pointer is good only until the room ends.
const Room* Relay::ActiveRoomOf(const std::string& userId, const std::string& roomName) const {
    for (const auto& [connection, client] : m_dicClients) {
        if (client.room && client.userId == userId && client.room->name() == roomName) {
            return client.room;
        }
    }
    return nullptr;
}
