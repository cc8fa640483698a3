// The filter text of a random join, as the relay parses it and matches it against rooms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "server/relay/LobbyFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string error;
    auto filter = LobbyFilter::Parse(fuzz::Text(data, size), &error);
    if (filter) {
        const LobbyFilter::Properties rooms[] = {
            {}, {{"C0", int64_t{1}}}, {{"C0", int64_t{-5}}, {"name", std::string("a'b")}}};
        for (const auto& room : rooms) {
            filter->Matches(room);
        }
    }
    return 0;
}
