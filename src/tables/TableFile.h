#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tables/TableRow.h"

// The rows of one table file: a JSON array of objects, in file order.
class TableFile {
public:
    // Reads and deciphers "<folder>/<name>.txt". Throws TableError naming the file.
    static TableFile Load(const std::filesystem::path& folder, const std::string& name);
    // Checks a JSON text; `label` names it in errors.
    static TableFile Parse(const std::string& label, const std::string& json);

    // Rows refer into this file and are valid while it lives.
    std::vector<TableRow> Rows() const;

private:
    TableFile(std::string label, nlohmann::json rows);

    std::string m_strLabel;
    nlohmann::json m_json;
};
