#pragma once

#include <stdexcept>

// A table file that the game cannot run with; the message names the file, and the row and key
// when one is at fault.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
