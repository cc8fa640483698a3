#pragma once

// A text of the text table as the game shows it in its default language.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

inline std::string GameText(int id) {
    std::ifstream file(std::filesystem::path(SPARKDUEL_CONTENT_DIR) / "Text.json");
    const nlohmann::json rows = nlohmann::json::parse(file);
    for (const nlohmann::json& row : rows) {
        if (row["id"] == id) {
            return row["korea"];
        }
    }
    return {};
}
