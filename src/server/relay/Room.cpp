/*
 * Holds one room's options, members and event cache, and leaves delivery and its own destruction
 * to the caller. Members are either active or inactive: Add makes one, Drop sets it aside or
 * removes it, and ExpireInactive ends its wait. The time the room last lost its active members
 * feeds Expired, which the caller asks after each departure. Options must pass ValidOptions before
 * construction, while Apply checks its own changes. The properties a lobby filter sees are a
 * derived copy, rebuilt by ShowProperties whenever the full set changes.
 */
#include "server/relay/Room.h"

#include <algorithm>

#include "server/Limits.h"

namespace sv = sparkduel::services;

namespace {

// Checks one message by itself. Apply needs a second count after merging, because a small change
// can still push the stored set over the bound.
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
        // For an integer property the string getter gives an empty string, so integers pass this
        // test.
        if (value.string_value().size() > Limits::kPropertyStringBytes) {
            *error = "custom property " + key + " is over its bound";
            return false;
        }
    }
    return true;
}

// Minus one is accepted as well as zero and up. For players, 0 removes at once on a drop, while -1
// keeps the place with no time limit of its own.
bool ValidTtl(int32_t ttl) {
    return ttl >= -1;
}

// A value with neither kind set falls through to the integer getter and is stored as 0.
LobbyFilter::Value ValueOf(const sv::PropertyValue& value) {
    if (value.value_case() == sv::PropertyValue::kStringValue) {
        return value.string_value();
    }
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

// Nothing is validated here. Open and visible count as true when the options leave them out, so a
// room is closed or hidden at creation only on explicit request.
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

// Stops at the first problem, and the error text is written only on failure. A lobby key need not
// name an existing property.
bool Room::ValidOptions(const sv::RoomOptions& options, std::string* error) {
    if (options.max_players() < 0 || options.max_players() > Limits::kMaxPlayers) {
        *error = "maximum players out of range";
        return false;
    }
    if (!ValidTtl(options.player_ttl_ms()) || !ValidTtl(options.empty_room_ttl_ms())) {
        *error = "a time to live below -1";
        return false;
    }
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

// Rebuilt from scratch, so changed values replace old ones. Listed keys without a property are
// skipped and show up once Apply adds the property; a key listed twice is inserted once.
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

// Finds inactive members too, which is how a returning user is recognized. Use the pointer before
// the member list changes.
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

// Actor numbers only go up and are not reused after a removal, so cached events cannot be mistaken
// for those of a later member. Capacity and duplicate users are not checked here; the caller does
// that first.
Room::Member& Room::Add(const std::string& userId, uint64_t connection) {
    m_listMembers.push_back(Member{m_nNextActor++, userId, connection, 0});
    return m_listMembers.back();
}

// Call after the member has been removed or made inactive, since it counts who is left. While
// someone is still active the stored time is untouched.
void Room::NoteActivity(int64_t nowMillis) {
    if (activeCount() == 0) {
        m_nEmptySinceMillis = nowMillis;
    }
}

void Room::Remove(int32_t actorNumber, int64_t nowMillis) {
    std::erase_if(m_listMembers, [&](const Member& m) { return m.actorNumber == actorNumber; });
    NoteActivity(nowMillis);
}

// True means the member stays as inactive and may return; false means it is gone or was never
// here. Callers pass this on in the leave event.
bool Room::Drop(int32_t actorNumber, int64_t nowMillis) {
    Member* member = FindActor(actorNumber);
    if (!member) {
        return false;
    }
    if (m_nPlayerTtlMs == 0) {
        Remove(actorNumber, nowMillis);
        return false;
    }
    member->connection = 0;
    member->inactiveSinceMillis = nowMillis;
    NoteActivity(nowMillis);
    return true;
}

// With a time to live of 5000, a member dropped at 10000 stays at 14999 and goes at 15000. The
// numbers are collected before erasing because the caller announces them. The room's empty time is
// not restarted, as these members were not active.
std::vector<int32_t> Room::ExpireInactive(int64_t nowMillis) {
    std::vector<int32_t> expired;
    if (m_nPlayerTtlMs <= 0) {
        return expired;
    }
    for (const Member& m : m_listMembers) {
        if (m.inactive() && nowMillis - m.inactiveSinceMillis >= m_nPlayerTtlMs) {
            expired.push_back(m.actorNumber);
        }
    }
    std::erase_if(m_listMembers, [&](const Member& m) {
        return std::find(expired.begin(), expired.end(), m.actorNumber) != expired.end();
    });
    return expired;
}

// With an empty-room time to live of 3000 and the last active member gone at 10000, the room can
// expire from 13000 on; with 0 it can expire as soon as it empties. Inactive members delay this
// only when the player time to live is positive.
bool Room::Expired(int64_t nowMillis) const {
    if (activeCount() > 0 || nowMillis - m_nEmptySinceMillis < m_nEmptyRoomTtlMs) {
        return false;
    }
    // Members that may still come back within their time to live keep the room.
    return m_nPlayerTtlMs <= 0 || std::none_of(m_listMembers.begin(), m_listMembers.end(),
                                               [](const Member& m) { return m.inactive(); });
}

// Every check comes before the first assignment, so a refused change leaves the room as it was.
// Fields left out of the request keep their values.
bool Room::Apply(const sv::SetRoomOptions& changes, std::string* error) {
    if (changes.has_max_players() &&
        (changes.max_players() < 0 || changes.max_players() > Limits::kMaxPlayers)) {
        *error = "maximum players out of range";
        return false;
    }
    if ((changes.has_player_ttl_ms() && !ValidTtl(changes.player_ttl_ms())) ||
        (changes.has_empty_room_ttl_ms() && !ValidTtl(changes.empty_room_ttl_ms()))) {
        *error = "a time to live below -1";
        return false;
    }
    if (!ValidProperties(changes.custom_properties(), error)) {
        return false;
    }
    // Merged in a copy: given keys are added or replaced and the others stay, so no property is
    // removed this way. The count is tested on the merged result before it takes the place of the
    // old set.
    LobbyFilter::Properties properties = m_dicProperties;
    for (const auto& [key, value] : changes.custom_properties()) {
        properties[key] = ValueOf(value);
    }
    if (properties.size() > Limits::kPropertyCount) {
        *error = "more than " + std::to_string(Limits::kPropertyCount) + " custom properties";
        return false;
    }
    m_dicProperties = std::move(properties);
    if (changes.has_max_players()) {
        // A maximum below the present number of members is accepted, and nobody is removed for it.
        m_nMaxPlayers = changes.max_players();
    }
    if (changes.has_player_ttl_ms()) {
        // Applies to members already inactive too, because ExpireInactive compares against the
        // current value.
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
    // Without this, lobby filters would go on matching the old property values.
    ShowProperties();
    return true;
}

// Pass 0 for a state sent to several members, which has no single local actor. Inactive members
// are listed and marked as such.
sv::RoomState Room::State(int32_t localActor) const {
    sv::RoomState state;
    state.set_name(m_strName);
    state.set_local_actor_number(localActor);
    state.set_max_players(m_nMaxPlayers);
    state.set_player_ttl_ms(m_nPlayerTtlMs);
    state.set_empty_room_ttl_ms(m_nEmptyRoomTtlMs);
    state.set_is_open(m_bOpen);
    state.set_is_visible(m_bVisible);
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

// Contents lie end to end in one string, and each event remembers its offset and size: "abc" then
// "de" are stored at 0 with size 3 and at 3 with size 2. Offsets survive the string's
// reallocation, where pointers would not. A full cache returns false and changes nothing.
bool Room::Cache(uint32_t code, int32_t sender, const std::string& content) {
    if (m_listCache.size() >= Limits::kRoomCacheEvents ||
        m_strCacheBytes.size() + content.size() > Limits::kRoomCacheBytes) {
        return false;
    }
    // Must come before the append, as the current length is the new event's offset.
    m_listCache.push_back(CachedPlace{code, sender, static_cast<uint32_t>(m_strCacheBytes.size()),
                                      static_cast<uint32_t>(content.size())});
    // Doubling, but never past the room's bound, which a full cache would otherwise overshoot twice.
    if (m_strCacheBytes.size() + content.size() > m_strCacheBytes.capacity()) {
        // With capacity 100, 90 bytes used and 30 to add, this reserves 200, the larger of double
        // and the 120 needed. Capping at the bound cannot cut below the need, which was tested
        // above.
        m_strCacheBytes.reserve(
            std::min(Limits::kRoomCacheBytes,
                     std::max(2 * m_strCacheBytes.capacity(), m_strCacheBytes.size() + content.size())));
    }
    m_strCacheBytes += content;
    return true;
}

// The index must be below the number of cached events; it is not checked. The content is a view
// into the shared string, so copy it before the next call to Cache.
Room::CachedEvent Room::CachedAt(size_t index) const {
    const CachedPlace& place = m_listCache[index];
    return CachedEvent{place.code, place.sender,
                       std::string_view(m_strCacheBytes).substr(place.offset, place.size)};
}
