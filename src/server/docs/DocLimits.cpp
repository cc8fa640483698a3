/*
 * Walks a document depth first and returns the first broken limit as text, with "" meaning none.
 * MapProblem and ValueProblem call each other and pass the depth along, testing it before they go
 * further down, so the recursion stays bounded. The size limit is separate because it needs the
 * encoded length.
 */
#include "server/docs/DocLimits.h"

#include <cmath>

namespace {

std::string ValueProblem(const DocValue& value, int depth);

std::string MapProblem(const DocMap& map, int depth) {
    if (depth > DocLimits::kMaxDepth) {
        return "maps and arrays are nested deeper than " + std::to_string(DocLimits::kMaxDepth);
    }
    for (const auto& [key, value] : map) {
        if (key.size() > DocLimits::kMaxKeyBytes) {
            return "a field name is longer than " + std::to_string(DocLimits::kMaxKeyBytes) + " bytes";
        }
        // Passes the map's own depth; ValueProblem adds one if the value is itself a map or array.
        std::string problem = ValueProblem(value, depth);
        if (!problem.empty()) {
            return problem;
        }
    }
    return "";
}

std::string ValueProblem(const DocValue& value, int depth) {
    if (const DocMap* map = value.If<DocMap>()) {
        return MapProblem(*map, depth + 1);
    }
    if (const DocArray* array = value.If<DocArray>()) {
        if (depth + 1 > DocLimits::kMaxDepth) {
            return "maps and arrays are nested deeper than " + std::to_string(DocLimits::kMaxDepth);
        }
        for (const DocValue& item : *array) {
            std::string problem = ValueProblem(item, depth + 1);
            if (!problem.empty()) {
                return problem;
            }
        }
    }
    // NaN and the infinities are refused; JSON has no way to write them.
    if (const double* number = value.If<double>(); number != nullptr && !std::isfinite(*number)) {
        return "a number is not finite";
    }
    return "";
}

}  // namespace

std::string DocLimits::Problem(const DocMap& fields) {
    return MapProblem(fields, 1);
}

std::string DocLimits::SizeProblem(size_t encodedBytes) {
    // The limit itself is allowed: 1048576 bytes pass, 1048577 do not.
    if (encodedBytes > kMaxDocumentBytes) {
        return "the document would be " + std::to_string(encodedBytes) + " bytes, more than the " +
               std::to_string(kMaxDocumentBytes) + " a document may hold";
    }
    return "";
}
