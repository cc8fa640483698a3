/*
 * Lets enumerations be hash map keys through one functor type with two call forms: two keys test
 * equality, one key gives the hash. A map therefore names the same comparer twice, once for each
 * role.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/GameEnums.h"

// Equality and hash of an enumeration key by its number; serves as both functors of a hash map.
template <class E>
struct EnumComparer {
    static bool Equals(E a, E b) { return a == b; }
    static int32_t GetHashCode(E a) { return static_cast<int32_t>(a); }
    bool operator()(E a, E b) const { return Equals(a, b); }
    // A negative number wraps to a large size_t, which is still a valid hash.
    size_t operator()(E a) const { return static_cast<size_t>(GetHashCode(a)); }
};

using STAT_TYPE_Comparer = EnumComparer<STAT_TYPE>;
using TUTORIAL_STEP_Comparer = EnumComparer<TUTORIAL_STEP>;
using OBJECTPOOL_TYPE_Comparer = EnumComparer<OBJECTPOOL_TYPE>;
using PACKET_INDEX_TYPE_Comparer = EnumComparer<PACKET_INDEX_TYPE>;
using PRODUCT_TYPE_Comparer = EnumComparer<PRODUCT_TYPE>;
using RARITY_TYPE_Comparer = EnumComparer<RARITY_TYPE>;
using REWARD_TYPE_Comparer = EnumComparer<REWARD_TYPE>;
using ACTION_STATE_Comparer = EnumComparer<ACTION_STATE>;
using ATLAS_TYPE_Comparer = EnumComparer<ATLAS_TYPE>;
using UIPOPUP_TYPE_Comparer = EnumComparer<UIPOPUP_TYPE>;
