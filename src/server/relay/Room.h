#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/relay/LobbyFilter.h"
#include "server/relay/RelayLimits.h"
#include "services.pb.h"

// One room of the relay: its options, its members (active, or inactive while their time to live
// lasts), its master client and the events kept for members who join later, in the order they
// were raised. A room closed once stays closed.
class Room {
public:
    struct Member {
        int32_t actorNumber = 0;
        std::string userId;
        uint64_t connection = 0;  // 0 while inactive
        int64_t inactiveSinceMillis = 0;
        bool inactive() const { return connection == 0; }
    };

    // A cached event as read; its content lives in the room until the room changes its cache.
    struct CachedEvent {
        uint32_t code = 0;
        int32_t sender = 0;
        std::string_view content;
    };

    Room(std::string partition, std::string name, std::string lobbyKey,
         const sparkduel::services::RoomOptions& options);

    // The application id and version the room belongs to.
    const std::string& partition() const { return m_strPartition; }
    const std::string& name() const { return m_strName; }
    const std::string& lobbyKey() const { return m_strLobbyKey; }
    bool open() const { return m_bOpen; }
    bool visible() const { return m_bVisible; }
    int32_t maxPlayers() const { return m_nMaxPlayers; }
    // The member who may change the options: the maker, then the active member with the lowest actor
    // number; 0 while no member is active, until the next one enters.
    int32_t masterActor() const { return m_nMasterActor; }
    // The connection that made the room (its first member's).
    uint64_t creatorConnection() const { return m_nCreatorConnection; }

    // Inactive members hold their places too.
    bool full() const {
        return m_nMaxPlayers > 0 && static_cast<int32_t>(m_listMembers.size()) >= m_nMaxPlayers;
    }
    size_t activeCount() const;
    // The custom properties a lobby filter may see.
    const LobbyFilter::Properties& lobbyProperties() const { return m_dicLobbyProperties; }

    // The actor of the host's computer opponent in the room; 0 for none. Not a member: it holds no
    // connection and no place, but its actor number is the room's like a member's.
    int32_t computerActor() const { return m_nComputerActor; }
    // The actor number the next to come gets.
    int32_t nextActor() const { return m_nNextActor; }
    // Gives the computer the next actor number.
    void AddComputer() { m_nComputerActor = m_nNextActor++; }

    Member* FindUser(const std::string& userId);
    Member* FindActor(int32_t actorNumber);
    const std::vector<Member>& members() const { return m_listMembers; }
    Member& Add(const std::string& userId, uint64_t connection);
    // An inactive member comes back on `connection`.
    void Reactivate(Member& member, uint64_t connection);
    void Remove(int32_t actorNumber, int64_t nowMillis);
    // The member stays, inactive, when the room keeps players; otherwise it is removed. True when
    // it became inactive.
    bool Drop(int32_t actorNumber, int64_t nowMillis);
    // Removes inactive members whose time to live has run out; returns their actor numbers.
    std::vector<int32_t> ExpireInactive(int64_t nowMillis);
    // True when the room can go: nobody active, its empty time to live over, no member to wait for.
    bool Expired(int64_t nowMillis) const;

    // Applies the changes of the master; with `error` set and nothing changed it answers
    // INVALID_OPERATION for values out of range and NOT_ALLOWED_IN_STATE for opening a closed room.
    sparkduel::services::ReturnCode Apply(const sparkduel::services::SetRoomOptions& changes,
                                          const RelayLimits& limits, std::string* error);
    sparkduel::services::RoomState State(int32_t localActor) const;

    // False when the cache is full.
    bool Cache(uint32_t code, int32_t sender, const std::string& content);
    // Whether the cache has room for one more event of that size.
    bool CanCache(size_t contentBytes) const;
    size_t cachedEvents() const { return m_listCache.size(); }
    // The `index`th event cached, in the order raised.
    CachedEvent CachedAt(size_t index) const;
    size_t cacheBytes() const { return m_listCacheBytes.size(); }
    // What the cache holds in memory: the capacity of its buffers.
    size_t cacheMemory() const;
    // What it would hold once an event of `contentBytes` more is cached.
    size_t CacheMemoryWith(size_t contentBytes) const;
    // What a cache holds with its first event of `contentBytes`.
    static size_t FirstCacheMemory(size_t contentBytes);

    // Checks options a client sends for a new room.
    static bool ValidOptions(const sparkduel::services::RoomOptions& options, const RelayLimits& limits,
                             std::string* error);

private:
    void ShowProperties();
    void NoteActivity(int64_t nowMillis);
    // The active member with the lowest actor number, or none.
    void ChooseMaster();

    std::string m_strPartition;
    std::string m_strName;
    std::string m_strLobbyKey;
    int32_t m_nMaxPlayers = 0;
    int32_t m_nPlayerTtlMs = 0;
    int32_t m_nEmptyRoomTtlMs = 0;
    bool m_bOpen = true;
    bool m_bVisible = true;
    LobbyFilter::Properties m_dicProperties;
    std::vector<std::string> m_listLobbyKeys;
    LobbyFilter::Properties m_dicLobbyProperties;
    std::vector<Member> m_listMembers;
    int32_t m_nNextActor = 1;
    int32_t m_nComputerActor = 0;
    int32_t m_nMasterActor = 0;
    uint64_t m_nCreatorConnection = 0;
    // Every content one after another: an event raised costs the cache no allocation of its own,
    // only now and then a doubling. Vectors, as their reserve takes what is asked and no more.
    struct CachedPlace {
        uint32_t code;
        int32_t sender;
        uint32_t offset;
        uint32_t size;
    };
    std::vector<CachedPlace> m_listCache;
    std::vector<char> m_listCacheBytes;
    int64_t m_nEmptySinceMillis = 0;
};
