#pragma once

#include <string_view>

// The unqualified name of a class, as written in the source ("UIManager").
template <class T>
constexpr std::string_view TypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    size_t start = f.find("T = ") + 4;
    size_t end = f.find_first_of(";]", start);
    std::string_view name = f.substr(start, end - start);
    size_t colon = name.rfind("::");
    return colon == std::string_view::npos ? name : name.substr(colon + 2);
}
