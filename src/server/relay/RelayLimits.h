#pragma once

#include <cstddef>
#include <cstdint>

#include "server/RateLimiter.h"

// What one client may hold and ask of the relay, and what all rooms together may hold. A client over
// a bound is refused and nobody else loses anything; the defaults leave the game's own use far inside.
struct RelayLimits {
    // Live rooms one connection made (whether or not it is still in them); more: LIMIT_REACHED.
    size_t roomsPerConnection = 8;
    // Room creations and joins by name per account; more: RATE_LIMITED. A creation refused because
    // the name is taken costs nothing, and joining at random (with its creation) is free.
    RateLimiter::Limit roomEntryLimit{30.0 / 60.0, 30};
    // Answers per account that tell no room of a name exists: a join by name of no room, and the
    // creation of a room of the client's naming. Past it every join and creation by name of the
    // account is refused RATE_LIMITED before the name is looked up, so friend rooms cannot be guessed.
    RateLimiter::Limit failedJoinLimit{1.0 / 30.0, 10};
    // The same per source address: new guest accounts are cheap (ten a second from one address), so
    // an address that makes them to guess with is held to this whatever account it guesses from.
    RateLimiter::Limit failedJoinAddressLimit{30.0 / 300.0, 30};
    // The longest time to live a client may ask for; -1 (forever) is over every bound.
    int32_t maxPlayerTtlMs = 300000;
    int32_t maxEmptyRoomTtlMs = 300000;
    // The memory of every room's event cache together; an event that would pass it is refused
    // LIMIT_REACHED, and so is a new room once less than one largest event is left.
    size_t cacheMemoryBytes = size_t{256} * 1024 * 1024;
};
