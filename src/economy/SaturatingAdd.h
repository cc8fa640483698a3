#pragma once

#include <limits>
#include <type_traits>

// Sums of the user's currencies, pieces and rating: a stored or rewarded amount near the largest
// value must not wrap round to a negative one (which the repair rules would then turn into 0).

// a + b, held at the type's largest or smallest value instead of wrapping.
template <class T>
constexpr T SaturatingAdd(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// a - b through the same sum; the smallest value has no negation, so it is taken as the largest
// value and one more.
template <class T>
constexpr T SaturatingSub(T a, T b) {
    if (b == std::numeric_limits<T>::min()) {
        return SaturatingAdd(SaturatingAdd(a, std::numeric_limits<T>::max()), T{1});
    }
    return SaturatingAdd(a, static_cast<T>(-b));
}
