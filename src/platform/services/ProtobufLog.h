#pragma once

// libprotobuf's own lines (a string field that is not UTF-8, say) are caused by what a peer sent:
// they go through our log, summed as refusals are, never straight to standard error.
namespace ProtobufLog {

// Once per process; safe to call again.
void Install();
// Writes the counts whose second is over; the host calls it every turn.
void Flush();

}  // namespace ProtobufLog
