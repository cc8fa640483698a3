#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/services/SecureChannel.h"

// Bounds of everything a client sends. A request over a bound is answered FIELD_TOO_LARGE and
// changes nothing.
namespace Limits {

constexpr size_t kPacketBytes = SecureChannel::kPacketBytes;  // one ENet packet, sealed
constexpr size_t kSealingBytes = 64;  // what sealing adds to an envelope, with room to spare
constexpr size_t kEnvelopeBytes = kPacketBytes - kSealingBytes;  // the most one packet carries
constexpr size_t kEventContentBytes = 8 * 1024;                  // one raised event
constexpr size_t kRoomCacheBytes = 8 * 1024 * 1024;
constexpr size_t kRoomCacheEvents = 20000;
constexpr size_t kNameBytes = 64;  // room names, user ids, application ids, versions, regions
constexpr size_t kDisplayNameBytes = 64;
constexpr size_t kTokenBytes = 512;    // tokens and credentials
constexpr size_t kFilterBytes = 256;   // an SQL lobby filter
constexpr size_t kPropertyCount = 16;  // custom room properties
constexpr size_t kPropertyKeyBytes = 32;
constexpr size_t kPropertyStringBytes = 256;
constexpr int32_t kMaxPlayers = 255;

}  // namespace Limits
