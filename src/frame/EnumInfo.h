#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

template <class E>
struct EnumMember {
    E value;
    std::string_view name;
};

// Member list of an enumeration; every game enumeration specialises it next to its definition.
template <class E>
struct EnumInfo;

template <class E>
concept GameEnum = std::is_enum_v<E> && requires {
    EnumInfo<E>::members;
};

// The identifier of a member; a number that is no member is written as its number.
template <GameEnum E>
std::string EnumName(E value) {
    for (const auto& m : EnumInfo<E>::members) {
        if (m.value == value) {
            return std::string(m.name);
        }
    }
    return std::to_string(static_cast<int64_t>(value));
}

template <GameEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& m : EnumInfo<E>::members) {
        if (m.name == name) {
            return m.value;
        }
    }
    return std::nullopt;
}

// The number of an enumeration value, as the game stores and sends it.
template <class E>
requires std::is_enum_v<E>
constexpr int32_t ToInt(E value) {
    return static_cast<int32_t>(value);
}
