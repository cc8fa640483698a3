/*
 * Keeps the state of one relay room: its members, its master, its options and properties, and the
 * events cached for it. Options are checked before they are stored, and the properties shown to
 * the lobby are derived anew after each change. A member whose connection drops may stay on as
 * inactive, and the passing of time is judged only against the clock value the caller hands in.
 * The event cache is one byte buffer plus a list of places in it, grown by a rule that also lets
 * its memory be forecast before an event is stored.
 */
#include "server/relay/Room.h"

#include <algorithm>

#include "server/Limits.h"

namespace sv = sparkduel::services;

namespace {

// Writes `error` only on failure, with the first bound that is broken.
bool ValidProperties(const google::protobuf::Map<std::string, sv::PropertyValue>& properties,
                     std::string* error) {
    if (properties.size() > Limits::kPropertyCount) {
        *error = "more than " + std::to_string(Limits::kPropertyCount) + " custom properties";
        return false;
    }
    for (const auto& [key, value] : properties) {
        if (key.empty() || key.size() > Limits::kPropertyKeyBytes) {
            *error = "a custom property key is empty or over its bound";
            return false;
        }
        // An integer value passes here, since protobuf's string_value() is empty when the other
        // case is set.
        if (value.string_value().size() > Limits::kPropertyStringBytes) {
            *error = "custom property " + key + " is over its bound";
            return false;
        }
    }
    return true;
}

bool ValidMaxPlayers(int32_t maxPlayers, std::string* error) {
    if (maxPlayers < 0 || maxPlayers > Limits::kMaxPlayers) {
        *error = "maximum players out of range";
        return false;
    }
    return true;
}

// A time to live a client may ask: from 0 to the host's bound.
bool ValidTtl(int32_t ttl, int32_t bound, const char* what, std::string* error) {
    // Both ends are allowed: with a bound of 300000, 0 and 300000 pass, while 300001 and -1 are
    // refused.
    if (ttl >= 0 && ttl <= bound) {
        return true;
    }
    *error = std::string(what) + " of " + std::to_string(ttl) + " ms is not from 0 to this host's bound of " +
             std::to_string(bound) + " ms" + (ttl == -1 ? " (-1, forever, is over every bound)" : "");
    return false;
}

// The capacity a cache buffer grows to when it must hold `needed`: doubling, but never past the
// room's bound, which a full cache would otherwise overshoot up to twice.
size_t Grown(size_t capacity, size_t needed, size_t bound) {
    // With a bound of 1000: capacity 100 needing 130 gives 200, and 600 needing 700 gives 1000,
    // not 1200. The result covers `needed` only while `needed` is within the bound, which CanCache
    // sees to before Cache grows anything.
    return needed <= capacity ? capacity : std::min(bound, std::max(2 * capacity, needed));
}

LobbyFilter::Value ValueOf(const sv::PropertyValue& value) {
    if (value.value_case() == sv::PropertyValue::kStringValue) {
        return value.string_value();
    }
    // A value with neither case set ends up here too and is stored as the integer 0.
    return value.int_value();
}

sv::PropertyValue ToProto(const LobbyFilter::Value& value) {
    sv::PropertyValue out;
    if (const auto* number = std::get_if<int64_t>(&value)) {
        out.set_int_value(*number);
    } else {
        out.set_string_value(std::get<std::string>(value));
    }
    return out;
}

}  // namespace

// Takes the options as they come, so ValidOptions must have accepted them first. A room is open
// and visible unless the options say otherwise, which is why absence is tested apart from false.
Room::Room(std::string partition, std::string name, std::string lobbyKey, const sv::RoomOptions& options)
    : m_strPartition(std::move(partition)),
      m_strName(std::move(name)),
      m_strLobbyKey(std::move(lobbyKey)),
      m_nMaxPlayers(options.max_players()),
      m_nPlayerTtlMs(options.player_ttl_ms()),
      m_nEmptyRoomTtlMs(options.empty_room_ttl_ms()),
      m_bOpen(!options.has_is_open() || options.is_open()),
      m_bVisible(!options.has_is_visible() || options.is_visible()),
      m_listLobbyKeys(options.lobby_properties().begin(), options.lobby_properties().end()) {
    for (const auto& [key, value] : options.custom_properties()) {
        m_dicProperties[key] = ValueOf(value);
    }
    ShowProperties();
}

bool Room::ValidOptions(const sv::RoomOptions& options, const RelayLimits& limits, std::string* error) {
    if (!ValidMaxPlayers(options.max_players(), error) ||
        !ValidTtl(options.player_ttl_ms(), limits.maxPlayerTtlMs, "a player time to live", error) ||
        !ValidTtl(options.empty_room_ttl_ms(), limits.maxEmptyRoomTtlMs, "an empty-room time to live",
                  error)) {
        return false;
    }
    // Protobuf counts repeated fields in a signed int, hence the cast of the bound.
    if (options.lobby_properties_size() > static_cast<int>(Limits::kPropertyCount)) {
        *error = "too many lobby properties";
        return false;
    }
    for (const std::string& key : options.lobby_properties()) {
        if (key.empty() || key.size() > Limits::kPropertyKeyBytes) {
            *error = "a lobby property key is empty or over its bound";
            return false;
        }
    }
    return ValidProperties(options.custom_properties(), error);
}

// Starts from nothing each time, so a changed value replaces the old one. A lobby key without a
// property is skipped, and appears once Apply sets that property.
void Room::ShowProperties() {
    m_dicLobbyProperties.clear();
    for (const std::string& key : m_listLobbyKeys) {
        if (auto it = m_dicProperties.find(key); it != m_dicProperties.end()) {
            m_dicLobbyProperties.insert(*it);
        }
    }
}

size_t Room::activeCount() const {
    return static_cast<size_t>(std::count_if(m_listMembers.begin(), m_listMembers.end(),
                                             [](const Member& m) { return !m.inactive(); }));
}

// Finds inactive members as well, which lets a returning user be recognised. The pointer leads
// into the member list, so use it before the list changes.
Room::Member* Room::FindUser(const std::string& userId) {
    auto it = std::find_if(m_listMembers.begin(), m_listMembers.end(),
                           [&](const Member& m) { return m.userId == userId; });
    return it == m_listMembers.end() ? nullptr : &*it;
}

Room::Member* Room::FindActor(int32_t actorNumber) {
    auto it = std::find_if(m_listMembers.begin(), m_listMembers.end(),
                           [&](const Member& m) { return m.actorNumber == actorNumber; });
    return it == m_listMembers.end() ? nullptr : &*it;
}

// Checks neither the maximum of players nor whether the user is already in the room; the caller
// has to. Numbers only count up, so a newcomer is not mistaken for the sender of a departed
// member's cached events.
Room::Member& Room::Add(const std::string& userId, uint64_t connection) {
    if (m_nNextActor == 1) {
        m_nCreatorConnection = connection;
    }
    m_listMembers.push_back(Member{m_nNextActor++, userId, connection, 0});
    // 0 means no master: the room is new, or nobody in it was active.
    if (m_nMasterActor == 0) {
        m_nMasterActor = m_listMembers.back().actorNumber;
    }
    return m_listMembers.back();
}

// The member keeps its actor number but does not win back a mastership that passed on. If actor 1
// drops and 2 becomes master, 2 stays master when 1 returns.
void Room::Reactivate(Member& member, uint64_t connection) {
    member.connection = connection;
    if (m_nMasterActor == 0) {
        m_nMasterActor = member.actorNumber;
    }
}

void Room::ChooseMaster() {
    // Members stay in the order of their actor numbers.
    auto it = std::find_if(m_listMembers.begin(), m_listMembers.end(),
                           [](const Member& m) { return !m.inactive(); });
    // With actor 1 inactive and 2 and 5 active this picks 2. The 0 for nobody active is what Add
    // and Reactivate look for.
    m_nMasterActor = it == m_listMembers.end() ? 0 : it->actorNumber;
}

// Call it after the member list has changed, as it counts who is active now. Each call on a room
// without active members starts its empty time again.
void Room::NoteActivity(int64_t nowMillis) {
    if (activeCount() == 0) {
        m_nEmptySinceMillis = nowMillis;
    }
}

void Room::Remove(int32_t actorNumber, int64_t nowMillis) {
    std::erase_if(m_listMembers, [&](const Member& m) { return m.actorNumber == actorNumber; });
    if (actorNumber == m_nMasterActor) {
        ChooseMaster();
    }
    NoteActivity(nowMillis);
}

// True only when the member stays on as inactive; false both for an unknown actor and for one
// removed outright.
bool Room::Drop(int32_t actorNumber, int64_t nowMillis) {
    Member* member = FindActor(actorNumber);
    if (!member) {
        return false;
    }
    if (m_nPlayerTtlMs == 0) {
        Remove(actorNumber, nowMillis);
        return false;
    }
    // Marked before the next two steps, because ChooseMaster and NoteActivity pass over inactive
    // members.
    member->connection = 0;
    member->inactiveSinceMillis = nowMillis;
    if (actorNumber == m_nMasterActor) {
        ChooseMaster();
    }
    NoteActivity(nowMillis);
    return true;
}

std::vector<int32_t> Room::ExpireInactive(int64_t nowMillis) {
    std::vector<int32_t> expired;
    if (m_nPlayerTtlMs <= 0) {
        return expired;
    }
    for (const Member& m : m_listMembers) {
        // With a time to live of 60000, a member dropped at 100000 is kept at 159999 and expires
        // at 160000.
        if (m.inactive() && nowMillis - m.inactiveSinceMillis >= m_nPlayerTtlMs) {
            expired.push_back(m.actorNumber);
        }
    }
    // No new master is needed, since Drop already passed the role on. The room's empty time is
    // left alone too, so an expiry does not prolong an empty room.
    std::erase_if(m_listMembers, [&](const Member& m) {
        return std::find(expired.begin(), expired.end(), m.actorNumber) != expired.end();
    });
    return expired;
}

// Looks only at whether inactive members exist, not at how long they have been away, so
// ExpireInactive has to run first for overdue ones to stop holding the room.
bool Room::Expired(int64_t nowMillis) const {
    if (activeCount() > 0 || nowMillis - m_nEmptySinceMillis < m_nEmptyRoomTtlMs) {
        return false;
    }
    // Members that may still come back within their time to live keep the room.
    return m_nPlayerTtlMs <= 0 || std::none_of(m_listMembers.begin(), m_listMembers.end(),
                                               [](const Member& m) { return m.inactive(); });
}

// Every check comes before the first assignment, so a refused request leaves the room exactly as
// it was.
sv::ReturnCode Room::Apply(const sv::SetRoomOptions& changes, const RelayLimits& limits, std::string* error) {
    if ((changes.has_max_players() && !ValidMaxPlayers(changes.max_players(), error)) ||
        (changes.has_player_ttl_ms() &&
         !ValidTtl(changes.player_ttl_ms(), limits.maxPlayerTtlMs, "a player time to live", error)) ||
        (changes.has_empty_room_ttl_ms() && !ValidTtl(changes.empty_room_ttl_ms(), limits.maxEmptyRoomTtlMs,
                                                      "an empty-room time to live", error)) ||
        !ValidProperties(changes.custom_properties(), error)) {
        return sv::INVALID_OPERATION;
    }
    // A battle closes its room; opened again, it would let a stranger in to read the battle's events.
    if (changes.has_is_open() && changes.is_open() && !m_bOpen) {
        *error = "the room was closed and stays closed";
        return sv::NOT_ALLOWED_IN_STATE;
    }
    // Merged in a copy, because a request within the bound can still push the room's total over
    // it. Overwriting an existing key adds nothing to the count.
    LobbyFilter::Properties properties = m_dicProperties;
    for (const auto& [key, value] : changes.custom_properties()) {
        properties[key] = ValueOf(value);
    }
    if (properties.size() > Limits::kPropertyCount) {
        *error = "more than " + std::to_string(Limits::kPropertyCount) + " custom properties";
        return sv::INVALID_OPERATION;
    }
    m_dicProperties = std::move(properties);
    if (changes.has_max_players()) {
        m_nMaxPlayers = changes.max_players();
    }
    // Applies to members already inactive as well, since ExpireInactive compares with the current
    // value.
    if (changes.has_player_ttl_ms()) {
        m_nPlayerTtlMs = changes.player_ttl_ms();
    }
    if (changes.has_empty_room_ttl_ms()) {
        m_nEmptyRoomTtlMs = changes.empty_room_ttl_ms();
    }
    if (changes.has_is_open()) {
        m_bOpen = changes.is_open();
    }
    if (changes.has_is_visible()) {
        m_bVisible = changes.is_visible();
    }
    // Has to follow the new properties. The list of lobby keys itself stays as the constructor set
    // it.
    ShowProperties();
    return sv::OK;
}

// Carries the recipient's own actor number, so each recipient needs its own state. Inactive
// members are listed with their flag.
sv::RoomState Room::State(int32_t localActor) const {
    sv::RoomState state;
    state.set_name(m_strName);
    state.set_local_actor_number(localActor);
    state.set_max_players(m_nMaxPlayers);
    state.set_player_ttl_ms(m_nPlayerTtlMs);
    state.set_empty_room_ttl_ms(m_nEmptyRoomTtlMs);
    state.set_is_open(m_bOpen);
    state.set_is_visible(m_bVisible);
    state.set_master_actor_number(m_nMasterActor);
    for (const auto& [key, value] : m_dicProperties) {
        (*state.mutable_custom_properties())[key] = ToProto(value);
    }
    for (const std::string& key : m_listLobbyKeys) {
        state.add_lobby_properties(key);
    }
    for (const Member& m : m_listMembers) {
        sv::Actor* actor = state.add_actors();
        actor->set_actor_number(m.actorNumber);
        actor->set_user_id(m.userId);
        actor->set_inactive(m.inactive());
    }
    return state;
}

// Two bounds hold at once, the number of events and their bytes; an event that fills the bytes
// exactly still fits.
bool Room::CanCache(size_t contentBytes) const {
    return m_listCache.size() < Limits::kRoomCacheEvents &&
           m_listCacheBytes.size() + contentBytes <= Limits::kRoomCacheBytes;
}

bool Room::Cache(uint32_t code, int32_t sender, const std::string& content) {
    if (!CanCache(content.size())) {
        return false;
    }
    // Reserved explicitly, so that the buffers grow by the rule CacheMemoryWith forecasts with
    // rather than by the vector's own.
    m_listCache.reserve(Grown(m_listCache.capacity(), m_listCache.size() + 1, Limits::kRoomCacheEvents));
    m_listCacheBytes.reserve(Grown(m_listCacheBytes.capacity(), m_listCacheBytes.size() + content.size(),
                                   Limits::kRoomCacheBytes));
    // Recorded before the bytes are appended, while the buffer's size is still the event's offset:
    // after 100 bytes, an event of 20 gets offset 100 and size 20. The casts rely on
    // kRoomCacheBytes fitting in 32 bits.
    m_listCache.push_back(CachedPlace{code, sender, static_cast<uint32_t>(m_listCacheBytes.size()),
                                      static_cast<uint32_t>(content.size())});
    m_listCacheBytes.insert(m_listCacheBytes.end(), content.begin(), content.end());
    return true;
}

// Counts capacity, not size, as that is what the buffers really occupy.
size_t Room::cacheMemory() const {
    return m_listCacheBytes.capacity() + m_listCache.capacity() * sizeof(CachedPlace);
}

// The total after one more event, not the increase; it equals cacheMemory() when both buffers have
// room left.
size_t Room::CacheMemoryWith(size_t contentBytes) const {
    return Grown(m_listCacheBytes.capacity(), m_listCacheBytes.size() + contentBytes,
                 Limits::kRoomCacheBytes) +
           Grown(m_listCache.capacity(), m_listCache.size() + 1, Limits::kRoomCacheEvents) *
               sizeof(CachedPlace);
}

// The same forecast for a room whose buffers are still unallocated: 40 bytes of content cost 40
// plus one CachedPlace.
size_t Room::FirstCacheMemory(size_t contentBytes) {
    return Grown(0, contentBytes, Limits::kRoomCacheBytes) +
           Grown(0, 1, Limits::kRoomCacheEvents) * sizeof(CachedPlace);
}

// The index is not checked, so it must be below the number of cached events. The content is a view
// into the buffer, not a copy, and is invalid once a later Cache reallocates it.
Room::CachedEvent Room::CachedAt(size_t index) const {
    const CachedPlace& place = m_listCache[index];
    return CachedEvent{place.code, place.sender,
                       std::string_view(m_listCacheBytes.data() + place.offset, place.size)};
}
