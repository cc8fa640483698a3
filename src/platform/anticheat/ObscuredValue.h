/*
 * Wraps an arithmetic type so that its bits are held XOR-masked. Store writes the masked bits
 * together with their check; Get removes the mask, recomputes the check and reports a mismatch,
 * yet still returns the value. Constructors, assignments and operators go through these two, so a
 * read is always checked and a write always refreshes both fields.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/anticheat/ObscuredCheatingDetector.h"
#include "platform/anticheat/ObscuredKey.h"

// A number or flag that never sits in memory as itself: its bits are masked with a key of its own
// and guarded by a check value. Reading a value whose check fails reports tampering.
// Behaves like the plain value: assignment, conversion and the arithmetic operators.
template <class T>
class ObscuredValue {
    // Eight bytes is the limit because the bits have to fit in one uint64_t.
    static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);

public:
    ObscuredValue() : ObscuredValue(T{}) {}
    ObscuredValue(T value) : m_key(ObscuredKey::NewKey()) { Store(value); }
    // The key is set before Store runs, as both stored fields are computed from it. A copy draws
    // its own key instead of sharing the source's.
    ObscuredValue(const ObscuredValue& other) : m_key(ObscuredKey::NewKey()) { Store(other.Get()); }
    ObscuredValue& operator=(const ObscuredValue& other) {
        Store(other.Get());
        return *this;
    }
    ObscuredValue& operator=(T value) {
        Store(value);
        return *this;
    }

    T Get() const {
        uint64_t plain = m_hidden ^ m_key;
        if (ObscuredKey::Check(plain, m_key) != m_check) {
            ObscuredCheatingDetector::ReportTamper(KindName());
        }
        return FromBits(plain);
    }
    operator T() const { return Get(); }

    // The cast is needed because types smaller than int widen in arithmetic. A result outside the
    // range of T wraps when cast to a small integer: for int8_t, 100 + 100 is stored as -56.
    ObscuredValue& operator+=(T v) { return *this = static_cast<T>(Get() + v); }
    ObscuredValue& operator-=(T v) { return *this = static_cast<T>(Get() - v); }
    ObscuredValue& operator*=(T v) { return *this = static_cast<T>(Get() * v); }
    ObscuredValue& operator/=(T v) { return *this = static_cast<T>(Get() / v); }
    ObscuredValue& operator++() { return *this += T{1}; }
    ObscuredValue& operator--() { return *this -= T{1}; }
    // Returns the old value as a plain T, so no second protected object with its own key is made.
    T operator++(int) {
        T old = Get();
        *this = static_cast<T>(old + 1);
        return old;
    }
    T operator--(int) {
        T old = Get();
        *this = static_cast<T>(old - 1);
        return old;
    }

private:
    static uint64_t ToBits(T value) {
        // Zeroed first, since memcpy fills only sizeof(T) bytes: a float sets four of the eight,
        // and the check covers them all.
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T));
        return bits;
    }
    static T FromBits(uint64_t bits) {
        T value;
        std::memcpy(&value, &bits, sizeof(T));
        return value;
    }
    // The name only goes into the log text, so it is coarse: double reports as float and int16_t
    // as int.
    static const char* KindName() {
        if constexpr (std::is_same_v<T, bool>) {
            return "bool";
        } else if constexpr (std::is_floating_point_v<T>) {
            return "float";
        } else if constexpr (sizeof(T) == 8) {
            return "long";
        } else {
            return "int";
        }
    }
    void Store(T value) {
        uint64_t plain = ToBits(value);
        // XOR is its own inverse: plain 5 under key 3 is hidden as 6, and 6 ^ 3 gives 5 back in
        // Get.
        m_hidden = plain ^ m_key;
        m_check = ObscuredKey::Check(plain, m_key);
    }

    uint64_t m_key;
    uint64_t m_hidden = 0;
    uint64_t m_check = 0;
};

using ObscuredInt = ObscuredValue<int32_t>;
using ObscuredLong = ObscuredValue<int64_t>;
using ObscuredFloat = ObscuredValue<float>;
using ObscuredBool = ObscuredValue<bool>;
