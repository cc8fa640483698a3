#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// JSON reading for the tables, with a bound on nesting. Rows hold flat arrays, so a few levels
// are plenty; anything deeper would only exhaust the stack of the recursive copy and dump of
// nlohmann::json.
class TableJson {
public:
    static constexpr int m_nMaxDepth = 16;

    // Where the nesting went too deep: the row (from 1) and its key, when inside one.
    struct TooDeep {
        size_t row = 0;
        std::optional<int64_t> id;
        std::string key;
    };

    // Parses `text` as nlohmann::json::parse does (throwing its exceptions on bad syntax), and
    // throws TooDeep when arrays and objects nest more than m_nMaxDepth levels. Rows and keys are
    // counted as in a table file: objects of the root array and their keys.
    static nlohmann::json Parse(const std::string& text);

    // "nests deeper than 16 levels", for error texts.
    static std::string TooDeepText();
};
