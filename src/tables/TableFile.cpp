/*
 * Turns an enciphered table file into rows that the tables can read. Load has TableCrypto decipher
 * the file and passes the text to Parse, which checks that it is an array of objects before a
 * TableFile can exist. Rows then wraps each element with the label and its row number for error
 * texts.
 */
#include "tables/TableFile.h"

#include <cstdint>

#include "tables/TableCrypto.h"
#include "tables/TableError.h"
#include "tables/TableJson.h"

// Keep the parentheses: braces can make nlohmann::json wrap the value in another array.
TableFile::TableFile(std::string label, nlohmann::json rows)
    : m_strLabel(std::move(label)), m_json(std::move(rows)) {}

TableFile TableFile::Load(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path path = folder / (name + ".txt");
    return Parse(path.string(), TableCrypto::LoadFile(path));
}

TableFile TableFile::Parse(const std::string& label, const std::string& json) {
    nlohmann::json parsed;
    try {
        parsed = TableJson::Parse(json);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double
        throw TableError(label + " is not JSON: " + e.what());
    } catch (const TableJson::TooDeep& deep) {
        // Builds the place step by step, such as: label row 3 (id 12): key "c1" nests deeper than
        // 16 levels.
        std::string where = label;
        if (deep.row > 0) {
            where += " row " + std::to_string(deep.row);
            // An id outside the int32_t range is left out, and the row number alone marks the
            // place.
            if (deep.id && *deep.id >= INT32_MIN && *deep.id <= INT32_MAX) {
                where += " (id " + std::to_string(*deep.id) + ")";
            }
        }
        if (!deep.key.empty()) {
            where += ": key \"" + deep.key + "\"";
        }
        throw TableError(where + " " + TableJson::TooDeepText());
    }
    if (!parsed.is_array()) {
        throw TableError(label + " is not a JSON array");
    }
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (!parsed[i].is_object()) {
            throw TableError(label + " row " + std::to_string(i + 1) + " is not an object");
        }
    }
    return TableFile(label, std::move(parsed));
}

std::vector<TableRow> TableFile::Rows() const {
    std::vector<TableRow> rows;
    rows.reserve(m_json.size());
    for (size_t i = 0; i < m_json.size(); ++i) {
        rows.emplace_back(m_strLabel, i + 1, m_json[i]);
    }
    return rows;
}
