#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text for the log. Every line of the log is one line: control characters, and bytes that are not
// UTF-8, are written as escapes, so no text can start a line of its own. Text a client chose (a
// room name, a path, an application id) is also cut to a bound.
namespace LogText {

constexpr size_t kClientTextBytes = 80;

// `text` with every control character (C0, DEL, C1) and every byte outside well-formed UTF-8 written
// as an escape: \n, \r, \t, \\ and \xNN.
std::string Escape(std::string_view text);
// Where the first control character (C0, DEL, or C1: U+0080 to U+009F) of `text` begins; npos when
// there is none. Names a client sets keep none, so they cannot break a line they are shown in.
size_t FindControl(std::string_view text);
// Cut to `maxBytes`, with the size said when cut; Log::Write escapes it with the rest of the line.
std::string Client(std::string_view text, size_t maxBytes = kClientTextBytes);

}  // namespace LogText
