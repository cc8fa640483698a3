#include "tables/TableJson.h"

#include <cstdint>

nlohmann::json TableJson::Parse(const std::string& text) {
    using Event = nlohmann::json::parse_event_t;
    TooDeep where;
    std::string key;  // the last key of the current row
    auto callback = [&](int depth, Event event, nlohmann::json& parsed) {
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // `depth` counts the containers already open around this one.
                if (depth >= m_nMaxDepth) {
                    if (depth >= 2) {
                        where.key = key;
                    }
                    throw where;
                }
                if (depth == 1) {
                    ++where.row;
                    where.id.reset();
                }
                break;
            case Event::key:
                if (depth == 2) {
                    key = parsed.get<std::string>();
                }
                break;
            case Event::value:
                // Positive numbers parse as unsigned; an id beyond 64 signed bits is named by its row.
                if (depth == 2 && key == "id" && parsed.is_number_integer() &&
                    (!parsed.is_number_unsigned() || parsed.get<uint64_t>() <= INT64_MAX)) {
                    where.id = parsed.get<int64_t>();
                }
                break;
            default:
                break;
        }
        return true;
    };
    return nlohmann::json::parse(text, callback);
}

std::string TableJson::TooDeepText() {
    return "nests deeper than " + std::to_string(m_nMaxDepth) + " levels";
}
