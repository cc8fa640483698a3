/*
 * Reads typed values out of one JSON row and turns every mismatch into a TableError that says
 * where it happened. The public reads fetch the element through Value, which handles a missing
 * key, then convert it with ToInt32 or ToFloat, which report failure as an empty optional so that
 * the caller can word the message. Array reads accept a real array or a text containing one, and
 * check their elements one by one. The row holds references only and changes nothing.
 */
#include "tables/TableRow.h"

#include <cmath>
#include <limits>

#include "tables/TableJson.h"

namespace {

std::optional<int32_t> ToInt32(const nlohmann::json& v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Unsigned numbers come first because the JSON library also counts them as integers, and a
    // value above the signed 64-bit range would wrap if read as int64_t. 3000000000 is refused
    // here rather than cut down to 32 bits.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u <= static_cast<uint64_t>(hi) ? std::optional<int32_t>(static_cast<int32_t>(u))
                                              : std::nullopt;
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        return i >= lo && i <= hi ? std::optional<int32_t>(static_cast<int32_t>(i)) : std::nullopt;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // A number written as 3.0 is accepted as 3, while 3.5 is refused. The range is checked
        // before the cast, since converting an out-of-range double to an integer is undefined.
        if (std::trunc(d) == d && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) {
            return static_cast<int32_t>(d);
        }
    }
    return std::nullopt;
}

// A JSON number that a 32-bit float can hold; a larger one has no float value to convert to.
std::optional<float> ToFloat(const nlohmann::json& v) {
    double d = v.get<double>();
    // The negated comparison also refuses NaN, for which every ordered comparison is false.
    // Callers must have checked that the value is a number, or get would throw a JSON error
    // instead of a TableError.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        return std::nullopt;
    }
    return static_cast<float>(d);
}

std::string Quoted(std::string_view key) {
    return "key \"" + std::string(key) + "\"";
}

}  // namespace

TableRow::TableRow(const std::string& file, size_t number, const nlohmann::json& row)
    : m_strFile(file), m_nNumber(number), m_row(row) {}

// Builds the error without throwing it; the caller throws. With the file text "Shop", the third
// row and id 12, the message starts "Shop row 3 (id 12): ".
TableError TableRow::Error(const std::string& what) const {
    std::string where = m_strFile + " row " + std::to_string(m_nNumber);
    auto id = m_row.find("id");
    if (id != m_row.end()) {
        // ToInt32 is used instead of Int because Int calls Error for a bad id, and the two would
        // then call each other without end. An unusable id is simply left out of the message.
        if (auto n = ToInt32(*id)) {
            where += " (id " + std::to_string(*n) + ")";
        }
    }
    return TableError(where + ": " + what);
}

const nlohmann::json& TableRow::Value(std::string_view key) const {
    auto it = m_row.find(key);
    if (it == m_row.end()) {
        throw Error(Quoted(key) + " is missing");
    }
    return *it;
}

int32_t TableRow::Int(std::string_view key) const {
    auto n = ToInt32(Value(key));
    if (!n) {
        throw Error(Quoted(key) + " is not a 32-bit integer");
    }
    return *n;
}

float TableRow::Float(std::string_view key) const {
    const nlohmann::json& v = Value(key);
    if (!v.is_number()) {
        throw Error(Quoted(key) + " is not a number");
    }
    auto f = ToFloat(v);
    if (!f) {
        throw Error(Quoted(key) + " is beyond the range of a 32-bit float");
    }
    return *f;
}

std::string TableRow::Text(std::string_view key) const {
    const nlohmann::json& v = Value(key);
    if (!v.is_string()) {
        throw Error(Quoted(key) + " is not a text");
    }
    return v.get<std::string>();
}

std::optional<std::string> TableRow::OptionalText(std::string_view key) const {
    // Only an absent key counts as left out; a key that is present with null or a number still
    // throws in Text.
    if (!m_row.contains(key)) {
        return std::nullopt;
    }
    return Text(key);
}

nlohmann::json TableRow::Array(std::string_view key) const {
    const nlohmann::json& v = Value(key);
    if (v.is_array()) {
        return v;
    }
    if (v.is_string()) {
        // A default json value is null, so after a syntax error, whose exception is swallowed
        // below, the array test fails and control reaches the common error at the end. Nesting
        // that is too deep gets its own message.
        nlohmann::json parsed;
        try {
            parsed = TableJson::Parse(v.get<std::string>());
        } catch (const nlohmann::json::exception&) {
        } catch (const TableJson::TooDeep&) {
            throw Error(Quoted(key) + " holds a text that " + TableJson::TooDeepText());
        }
        if (parsed.is_array()) {
            return parsed;
        }
    }
    throw Error(Quoted(key) + " is not an array (nor a text holding one)");
}

nlohmann::json TableRow::ArrayOfAtLeast(std::string_view key, size_t minCount) const {
    nlohmann::json array = Array(key);
    // minCount is a lower bound only; longer arrays pass and are returned whole.
    if (array.size() < minCount) {
        throw Error(Quoted(key) + " has " + std::to_string(array.size()) + " elements, " +
                    std::to_string(minCount) + " needed");
    }
    return array;
}

int32_t TableRow::IntElement(const nlohmann::json& array, size_t index, std::string_view key) const {
    // The index counts from 0 but messages count from 1: a read of index 3 in a three-element
    // array reports that it ends before element 4.
    if (index >= array.size()) {
        throw Error(Quoted(key) + " ends before element " + std::to_string(index + 1));
    }
    auto n = ToInt32(array[index]);
    if (!n) {
        throw Error(Quoted(key) + " element " + std::to_string(index + 1) + " is not a 32-bit integer");
    }
    return *n;
}

std::vector<int32_t> TableRow::IntArray(std::string_view key, size_t minCount) const {
    nlohmann::json array = ArrayOfAtLeast(key, minCount);
    std::vector<int32_t> out;
    for (size_t i = 0; i < array.size(); ++i) {
        out.push_back(IntElement(array, i, key));
    }
    return out;
}

std::vector<float> TableRow::FloatArray(std::string_view key, size_t minCount) const {
    nlohmann::json array = ArrayOfAtLeast(key, minCount);
    std::vector<float> out;
    for (size_t i = 0; i < array.size(); ++i) {
        // The element's name is built before the checks because both messages below use it.
        std::string element = Quoted(key) + " element " + std::to_string(i + 1);
        if (!array[i].is_number()) {
            throw Error(element + " is not a number");
        }
        auto f = ToFloat(array[i]);
        if (!f) {
            throw Error(element + " is beyond the range of a 32-bit float");
        }
        out.push_back(*f);
    }
    return out;
}
