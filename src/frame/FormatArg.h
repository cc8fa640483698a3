#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "frame/EnumInfo.h"

// One value handed to composite formatting. Integers, floating-point numbers, flags and texts keep
// their kind so that specifiers ("D2", "N0", "N2") can apply; an enumeration becomes its identifier.
class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, float, double, bool, std::string>;

    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>) FormatArg(T v)
        : m_value(static_cast<int64_t>(v)) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>) FormatArg(T v)
        : m_value(static_cast<uint64_t>(v)) {}
    FormatArg(float v) : m_value(v) {}
    FormatArg(double v) : m_value(v) {}
    FormatArg(bool v) : m_value(v) {}
    FormatArg(const char* v) : m_value(std::string(v ? v : "")) {}
    FormatArg(std::string v) : m_value(std::move(v)) {}
    FormatArg(std::string_view v) : m_value(std::string(v)) {}
    template <GameEnum E>
    FormatArg(E v) : m_value(EnumName(v)) {}

    const Value& value() const { return m_value; }

private:
    Value m_value;
};
