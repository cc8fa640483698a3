#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/DocValue.h"
#include "server/docs/DocPath.h"

// Empty when an operation succeeded, else what went wrong (for the log and the reply), and whether
// it was the bounds of DocLimits that refused it: then asking again fails again, and the client is
// told its document is too large; any other failure is the store's own.
struct DocStatus {
    std::string error;
    bool overBound = false;

    bool ok() const { return error.empty(); }
    // Refused by the bounds when `problem` names one (DocLimits::Problem, SizeProblem); else ok.
    static DocStatus OverBound(std::string problem) {
        const bool refused = !problem.empty();
        return DocStatus{std::move(problem), refused};
    }
};

// A document as read: `document` is empty when there is no document at the path.
struct DocSnapshot {
    DocStatus status;
    std::optional<DocMap> document;
};

// The host's document database. Calls come from one thread, the host's loop; every answer is
// given by Poll on that thread, never from inside the call that asked. A write is answered only
// once it is durable, and answers come in the order the operations were asked.
class DocumentStore {
public:
    using ReadDone = std::function<void(const DocSnapshot&)>;
    using WriteDone = std::function<void(const DocStatus&)>;
    using WatchId = uint64_t;

    virtual ~DocumentStore() = default;

    virtual void Read(const DocPath& path, ReadDone done) = 0;
    // Set with merge: each field named in `fields`, at any depth of maps, is replaced; the others
    // keep their values (DocMap::Merge). Creates the document when there is none.
    virtual void Write(const DocPath& path, DocMap fields, WriteDone done) = 0;
    // The document becomes exactly `fields`.
    virtual void Replace(const DocPath& path, DocMap fields, WriteDone done) = 0;

    // `changed` gets the document as it is now, then its state after every write to it, until
    // Unwatch. A failure to read the first state is delivered once and ends the watch.
    virtual WatchId Watch(const DocPath& path, ReadDone changed) = 0;
    virtual void Unwatch(WatchId id) = 0;

    // Sends the operations asked since the last Poll on their way (together, so they can share a
    // commit), then runs the answers that are ready, waiting up to `wait` for the first; returns
    // how many ran.
    virtual int Poll(std::chrono::milliseconds wait) = 0;
    // Operations asked and not yet answered.
    virtual size_t Pending() const = 0;
};
