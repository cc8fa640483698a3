#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tables/TableError.h"

// One row of a table file with typed reads of its keys. A key that is missing or holds the wrong
// kind of value throws a TableError naming the file, the row and the key.
class TableRow {
public:
    // `number` counts rows from 1; `file` and `row` must outlive this object.
    TableRow(const std::string& file, size_t number, const nlohmann::json& row);

    // A JSON number with a whole value that fits 32 bits.
    int32_t Int(std::string_view key) const;
    float Float(std::string_view key) const;
    std::string Text(std::string_view key) const;
    // A text that a row may leave out.
    std::optional<std::string> OptionalText(std::string_view key) const;

    // An array value: a JSON array, or a text holding the JSON of one.
    nlohmann::json Array(std::string_view key) const;
    std::vector<int32_t> IntArray(std::string_view key, size_t minCount) const;
    std::vector<float> FloatArray(std::string_view key, size_t minCount) const;
    // Element `index` of an array value read from `key`, as an integer.
    int32_t IntElement(const nlohmann::json& array, size_t index, std::string_view key) const;

    // An error located at this row.
    TableError Error(const std::string& what) const;

private:
    const nlohmann::json& Value(std::string_view key) const;
    nlohmann::json ArrayOfAtLeast(std::string_view key, size_t minCount) const;

    const std::string& m_strFile;
    size_t m_nNumber;
    const nlohmann::json& m_row;
};
