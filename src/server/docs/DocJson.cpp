/*
 * Converts between JSON text and documents by way of nlohmann's ordered JSON tree. Parse goes
 * through syntax, whole-number range, root type, conversion and finally the document limits, and
 * stops at the first that fails. The order matters: the range scan is a simple walk over the text
 * that relies on the syntax having been accepted. Write has no such checks and turns the document
 * back into a tree to print it.
 */
#include "server/docs/DocJson.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "server/docs/DocLimits.h"

namespace {

using Json = nlohmann::ordered_json;

// The parser turns a whole number too large for int64 into a double; such a number is refused
// instead, so every whole number of the text is an int64 in the document. "" when all fit.
std::string WholeNumberOutOfRange(const std::string& text) {
    // Digits inside strings and field names are not numbers, so the scan tracks whether it is
    // between quotes.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            continue;
        }
        // In valid JSON a number is followed by a comma, bracket, space or the end, so this run of
        // characters is exactly one number.
        const size_t end = text.find_first_not_of("-+0123456789.eE", i);
        const std::string number = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        int64_t value = 0;
        const auto [at, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // 9223372036854775807 passes and 9223372036854775808 is returned. Text with a point or
        // exponent is a double whatever its size, so 1e30 passes, as does a long run of digits
        // followed by ".5".
        if (number.find_first_of(".eE") == std::string::npos && error == std::errc::result_out_of_range) {
            return number;
        }
        // Leaves `i` on the number's last character; the loop's own step then moves past it.
        i += number.size() - 1;
    }
    return "";
}

// `depth` is the level of the container around this value, 0 for the root, so the root object
// counts as 1, as in DocLimits.
bool FromJson(const Json& json, int depth, DocValue* value, std::string* error) {
    switch (json.type()) {
        case Json::value_t::null:
            *value = DocValue();
            return true;
        case Json::value_t::boolean:
            *value = DocValue(json.get<bool>());
            return true;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:  // in range: checked on the text
            *value = DocValue(json.get<int64_t>());
            return true;
        case Json::value_t::number_float:
            *value = DocValue(json.get<double>());
            return true;
        case Json::value_t::string:
            *value = DocValue(json.get<std::string>());
            return true;
        case Json::value_t::object:
        case Json::value_t::array: {
            // Tested before going down, which keeps this recursion bounded even for text with
            // thousands of opening brackets.
            if (depth + 1 > DocLimits::kMaxDepth) {
                *error = "maps and arrays are nested deeper than " + std::to_string(DocLimits::kMaxDepth);
                return false;
            }
            DocMap map;
            DocArray array;
            for (auto it = json.begin(); it != json.end(); ++it) {
                DocValue item;
                if (!FromJson(*it, depth + 1, &item, error)) {
                    return false;
                }
                // One loop serves both kinds, but it.key() throws for an array, so it is called
                // for objects only.
                if (json.is_object()) {
                    map.Set(it.key(), std::move(item));
                } else {
                    array.push_back(std::move(item));
                }
            }
            *value = json.is_object() ? DocValue(std::move(map)) : DocValue(std::move(array));
            return true;
        }
        default:
            *error = "binary values have no document form";
            return false;
    }
}

// Recurses as deep as the value is nested, with no depth limit of its own. Field order survives
// because the ordered JSON type keeps insertion order.
Json ToJson(const DocValue& value) {
    switch (value.Type()) {
        case DocType::Null:
            return nullptr;
        case DocType::Bool:
            return *value.If<bool>();
        case DocType::Int:
            return *value.If<int64_t>();
        case DocType::Double:
            return *value.If<double>();
        case DocType::String:
            return *value.If<std::string>();
        case DocType::Map: {
            Json object = Json::object();
            for (const auto& [key, item] : *value.If<DocMap>()) {
                object[key] = ToJson(item);
            }
            return object;
        }
        case DocType::Array: {
            Json array = Json::array();
            for (const DocValue& item : *value.If<DocArray>()) {
                array.push_back(ToJson(item));
            }
            return array;
        }
    }
    return nullptr;
}

}  // namespace

bool DocJson::Parse(const std::string& text, DocMap* document, std::string* error) {
    // The last argument turns exceptions off: bad text yields a discarded value, which the next
    // test catches.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        *error = "the text is not valid JSON";
        return false;
    }
    if (const std::string number = WholeNumberOutOfRange(text); !number.empty()) {
        *error = "the whole number " + number + " is beyond the int64 range";
        return false;
    }
    if (!json.is_object()) {
        *error = "a document is a JSON object ({...}), not " + std::string(json.type_name());
        return false;
    }
    DocValue value;
    if (!FromJson(json, 0, &value, error)) {
        return false;
    }
    *document = std::move(*value.If<DocMap>());
    // Catches what conversion lets through, such as a field name that is too long. `document` is
    // already filled here, so its content counts only when Parse returns true.
    const std::string problem = DocLimits::Problem(*document);
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    return true;
}

std::string DocJson::Write(const DocMap& document) {
    // -1 puts everything on one line. The replace handler swaps bytes that are not UTF-8 for the
    // replacement character, where the default would throw.
    return ToJson(DocValue(document)).dump(-1, ' ', false, Json::error_handler_t::replace);
}
