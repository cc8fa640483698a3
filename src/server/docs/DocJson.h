#pragma once

#include <string>

#include "platform/services/DocValue.h"

// Documents as JSON text, for operators: whole numbers are int64, other numbers double
// (written with a fraction, so 1.0 reads back as a double), maps keep their field order.
class DocJson {
public:
    // False with `error` set for text that is not a JSON object, or that a document cannot hold.
    static bool Parse(const std::string& text, DocMap* document, std::string* error);
    static std::string Write(const DocMap& document);
};
