#pragma once

#include <stdexcept>
#include <string>

// Thrown in strict mode when a controller looks up an element its template lacks.
class MissingElementError : public std::runtime_error {
public:
    explicit MissingElementError(const std::string& message) : std::runtime_error(message) {}
};
