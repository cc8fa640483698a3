// A player's stored document (as an operator's tool or an older game may have left it, in the
// store's JSON) and the operations a client sends on it, as the host's economy takes them. The
// input is: two bytes of the document's length (little-endian), the document, then records of one
// flag byte (whether the player is in its battle's room, whether an enemy rating is known) and
// two bytes of length of a serialized PlayerOperation. The rules must leave a refused record as
// it was, and every record they write must read back without a repair.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzTables.h"
#include "economy/DayClock.h"
#include "economy/EconomyRules.h"
#include "economy/FieldPolicy.h"
#include "economy/PlayerRecord.h"
#include "platform/engine/RandomSource.h"
#include "server/docs/DocJson.h"
#include "services.pb.h"

namespace {

// Noon of 2027-01-03 in UTC.
constexpr int64_t kNoon = 1798977600;

size_t Length(const uint8_t* data) {
    return static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
}

// Written, the record reads back as itself and needs no repair.
void ExpectSound(const PlayerRecord& record, const TableManager& tables) {
    std::vector<std::string> repairs;
    const DocMap written = record.Write();
    if (!(PlayerRecord::Read(written, tables, &repairs).Write() == written) || !repairs.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size < 2) {
        return 0;
    }
    const TableManager& tables = fuzz::ShippedTables("player_operations");
    const size_t documentLength = std::min(Length(data), size - 2);
    DocMap document;
    std::string error;
    if (!DocJson::Parse(fuzz::Text(data + 2, documentLength), &document, &error)) {
        return 0;
    }
    std::vector<std::string> repairs;
    PlayerRecord record = PlayerRecord::Read(document, tables, &repairs);
    ExpectSound(record, tables);
    FieldPolicy::Check(document, record);

    RandomSource random(1);
    EconomyRules rules(tables, random);
    int64_t now = kNoon;
    for (size_t at = 2 + documentLength; at + 3 <= size;) {
        const uint8_t flags = data[at];
        const size_t length = std::min(Length(data + at + 1), size - at - 3);
        sparkduel::services::PlayerOperation operation;
        const bool parsed = operation.ParseFromArray(data + at + 3, static_cast<int>(length));
        at += 3 + length;
        if (!parsed) {
            continue;
        }
        // Each operation a while after the one before, the day turning now and then.
        now += 997 * (flags >> 2);
        const DayClock clock(now, 0);
        const PlayerRecord before = record;
        const std::optional<int32_t> enemy =
            (flags & 2) != 0 ? std::optional<int32_t>(flags * 37) : std::nullopt;
        const EconomyRules::Result result = rules.Apply(record, operation, clock, (flags & 1) != 0, enemy);
        if (!result.ok() && !(record.Write() == before.Write())) {
            std::abort();
        }
        ExpectSound(record, tables);
        record.Changes(before);
    }
    return 0;
}
