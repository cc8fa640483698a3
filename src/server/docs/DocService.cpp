/*
 * Each request here passes the path and access checks first. It is then refused on the spot, sent
 * on to the player writes, or queued in the store, whose callback later answers through the
 * outbox. Callbacks carry the connection number and request id, not the session. Watches sit in
 * one map ordered by connection and then by the client's watch id, so all that a connection holds
 * is one unbroken range. A watch's entry also records whether its first snapshot has gone out:
 * that one answers the request, and later ones travel as events.
 */
#include "server/docs/DocService.h"

#include "platform/services/DocProto.h"
#include "server/Reply.h"
#include "server/docs/DocAccess.h"
#include "server/docs/DocLimits.h"

namespace sv = sparkduel::services;

namespace {

// Two full parts and the slash between them: 2 * 256 + 1 = 513 bytes.
constexpr size_t kMaxPathBytes = 2 * DocPath::kMaxPartBytes + 1;

// The path of a request when it is well formed and the account may use it that way; else the
// refusal to answer.
std::optional<DocPath> Allowed(const ClientSession& session, const std::string& text, bool write,
                               sv::Response* refusal) {
    // Measured before parsing, so an overlong path is refused as too large, and its text is not
    // repeated in the reply.
    if (text.size() > kMaxPathBytes) {
        *refusal = Reply::Refuse(sv::FIELD_TOO_LARGE, "the document path is longer than " +
                                                          std::to_string(kMaxPathBytes) + " bytes");
        return std::nullopt;
    }
    std::string error;
    auto path = DocPath::Parse(text, &error);
    if (!path) {
        *refusal = Reply::Refuse(sv::INVALID_OPERATION, error);
        return std::nullopt;
    }
    // An empty uid owns no document, so CanRead("") passes the version gate alone. Checking this
    // before the account rules tells a client that has not signed in to do so, instead of that it
    // lacks permission.
    if (!session.signedIn() && (write || !DocAccess::CanRead("", *path))) {
        *refusal = Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "sign in before using " + path->ToString());
        return std::nullopt;
    }
    const bool allowed =
        write ? DocAccess::CanWrite(session.accountId, *path) : DocAccess::CanRead(session.accountId, *path);
    if (!allowed) {
        *refusal = Reply::Refuse(sv::NOT_PERMITTED, "account " + session.accountId + " may not " +
                                                        (write ? "write " : "read ") + path->ToString());
        return std::nullopt;
    }
    return path;
}

// A failed read becomes a refusal with no document in it, which OnWatched relies on to recognise
// one. A missing document is no failure: it goes out with exists false and the data left unset.
sv::Response SnapshotResponse(const std::string& path, const DocSnapshot& snapshot) {
    if (!snapshot.status.ok()) {
        return DocService::Failed(snapshot.status);
    }
    sv::Response response;
    sv::DocumentSnapshot* out = response.mutable_document();
    out->set_path(path);
    out->set_exists(snapshot.document.has_value());
    if (snapshot.document) {
        DocProto::Write(*snapshot.document, out->mutable_data());
    }
    return response;
}

}  // namespace

DocService::~DocService() {
    // The store is held by reference and may outlive this object, while every watch callback
    // captured `this`. Ending the watches keeps a later Poll from calling OnWatched on a destroyed
    // service.
    for (const auto& [key, watch] : m_dicWatches) {
        m_cStore.Unwatch(watch.storeId);
    }
}

sv::Response DocService::Failed(const DocStatus& status) {
    return Reply::Refuse(status.overBound ? sv::FIELD_TOO_LARGE : sv::INTERNAL_ERROR, status.error);
}

bool DocService::Serves(const sv::Envelope& envelope) {
    // The same four bodies that Handle dispatches. A new document operation has to be added to
    // both switches.
    switch (envelope.body_case()) {
        case sv::Envelope::kReadDocument:
        case sv::Envelope::kWriteDocument:
        case sv::Envelope::kWatchDocument:
        case sv::Envelope::kUnwatchDocument:
            return true;
        default:
            return false;
    }
}

std::optional<sv::Response> DocService::Handle(const ClientSession& session, const sv::Envelope& envelope) {
    switch (envelope.body_case()) {
        case sv::Envelope::kReadDocument:
            return Read(session, envelope.request_id(), envelope.read_document());
        case sv::Envelope::kWriteDocument:
            return Write(session, envelope.request_id(), envelope.write_document());
        case sv::Envelope::kWatchDocument:
            return Watch(session, envelope.request_id(), envelope.watch_document());
        case sv::Envelope::kUnwatchDocument:
            return Unwatch(session, envelope.unwatch_document().watch_id());
        default:
            return Reply::Refuse(sv::INVALID_OPERATION, "not a document operation");
    }
}

std::optional<sv::Response> DocService::Read(const ClientSession& session, uint32_t requestId,
                                             const sv::ReadDocument& read) {
    sv::Response refusal;
    auto path = Allowed(session, read.path(), false, &refusal);
    if (!path) {
        return refusal;
    }
    // The answer comes after this call has returned, so the callback takes copies of the id and
    // the path text instead of references to the session or the request.
    m_cStore.Read(
        *path, [this, connection = session.id, requestId, text = read.path()](const DocSnapshot& s) {
            m_cOutbox.AnswerLater(connection, requestId, SnapshotResponse(text, s), "document read");
        });
    return std::nullopt;
}

std::optional<sv::Response> DocService::Write(const ClientSession& session, uint32_t requestId,
                                              const sv::WriteDocument& write) {
    sv::Response refusal;
    auto path = Allowed(session, write.path(), true, &refusal);
    if (!path) {
        return refusal;
    }
    if (!write.merge()) {
        return Reply::Refuse(sv::INVALID_OPERATION,
                             "documents are written with merge; replacing one is for the operator tool");
    }
    // Checked before decoding, so an oversized request is never built into a DocMap. It bounds the
    // request only: 700,000 bytes of new fields pass here, yet can still be refused by the store
    // when merged into a document that already holds 600,000.
    if (write.data().ByteSizeLong() > DocLimits::kMaxDocumentBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the written fields are larger than a document may be");
    }
    DocMap fields;
    std::string error;
    if (!DocProto::Read(write.data(), &fields, &error)) {
        return Reply::Refuse(sv::INVALID_OPERATION, error);
    }
    // The store repeats this check when it queues a write, but a player write leaves for
    // WritePlayer first, so its fields are held to the limits here.
    if (std::string problem = DocLimits::Problem(fields); !problem.empty()) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, problem);
    }
    // Allowed lets writes through only in "User", so comparing the document id is enough. For
    // account "abc", "abc" goes to the player writes and "abcDeviceID" continues to the store.
    if (path->document == session.accountId) {
        return m_cPlayerWrites.WritePlayer(session, requestId, std::move(fields), write.device_id());
    }
    // Answered from the store once the write's transaction is durable, never before.
    m_cStore.Write(*path, std::move(fields),
                   [this, connection = session.id, requestId](const DocStatus& status) {
                       m_cOutbox.AnswerLater(connection, requestId,
                                             status.ok() ? Reply::Ok() : Failed(status), "document write");
                   });
    return std::nullopt;
}

std::optional<sv::Response> DocService::Watch(const ClientSession& session, uint32_t requestId,
                                              const sv::WatchDocument& watch) {
    sv::Response refusal;
    auto path = Allowed(session, watch.path(), false, &refusal);
    if (!path) {
        return refusal;
    }
    const WatchKey key{session.id, watch.watch_id()};
    // Reusing an id would overwrite the entry's storeId, and the earlier store watch could then no
    // longer be ended.
    if (m_dicWatches.count(key) != 0) {
        return Reply::Refuse(sv::INVALID_OPERATION,
                             "watch " + std::to_string(watch.watch_id()) + " is in use on this connection");
    }
    // Keys sort by connection first and 0 is the lowest watch id, so connection 7 holds exactly
    // the keys from {7, 0} up to, but not including, {8, 0}. With 16 in that range, the next watch
    // is refused.
    const auto first = m_dicWatches.lower_bound({session.id, 0});
    const auto last = m_dicWatches.lower_bound({session.id + 1, 0});
    if (static_cast<size_t>(std::distance(first, last)) >= kWatchesPerConnection) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "a connection holds at most " +
                                                      std::to_string(kWatchesPerConnection) + " watches");
    }
    // The entry can be filled in around the store call because the store never calls back from
    // inside Watch: storeId is set before OnWatched first runs.
    WatchState& state = m_dicWatches[key];
    state.path = watch.path();
    state.storeId = m_cStore.Watch(
        *path, [this, key, requestId](const DocSnapshot& snapshot) { OnWatched(key, requestId, snapshot); });
    return std::nullopt;
}

void DocService::OnWatched(const WatchKey& key, uint32_t requestId, const DocSnapshot& snapshot) {
    // Found again by key on each call, so a snapshot for a watch that has ended meanwhile does
    // nothing.
    auto it = m_dicWatches.find(key);
    if (it == m_dicWatches.end()) {
        return;
    }
    WatchState& watch = it->second;
    if (!watch.answered) {
        watch.answered = true;
        // Copied because erasing the entry below destroys the string that `watch` refers to. With
        // the entry gone, the client may use the same watch id again.
        const std::string path = watch.path;
        if (!snapshot.status.ok()) {
            // The store ends a watch whose first read failed.
            m_dicWatches.erase(it);
        }
        m_cOutbox.AnswerLater(key.first, requestId, SnapshotResponse(path, snapshot), "document watch");
        return;
    }
    sv::Response changed = SnapshotResponse(watch.path, snapshot);
    // A later snapshot that failed has no request left to refuse, so it is dropped and the watch
    // stays.
    if (!changed.has_document()) {
        return;
    }
    sv::Envelope envelope;
    sv::DocumentChanged* event = envelope.mutable_event()->mutable_document_changed();
    // The client knows the watch by the id it chose itself, not by the store's.
    event->set_watch_id(key.second);
    *event->mutable_snapshot() = std::move(*changed.mutable_document());
    m_cOutbox.Deliver(key.first, envelope);
}

sv::Response DocService::Unwatch(const ClientSession& session, uint32_t watchId) {
    // The key includes the session's own connection, so a client can end only its own watches and
    // needs no access check.
    auto it = m_dicWatches.find({session.id, watchId});
    if (it == m_dicWatches.end()) {
        return Reply::Refuse(sv::INVALID_OPERATION,
                             "no watch " + std::to_string(watchId) + " on this connection");
    }
    m_cStore.Unwatch(it->second.storeId);
    m_dicWatches.erase(it);
    return Reply::Ok();
}

void DocService::Forget(uint64_t connection) {
    // Walks the connection's range from its lowest possible key. Only watches end here: reads and
    // writes already queued still run.
    auto it = m_dicWatches.lower_bound({connection, 0});
    while (it != m_dicWatches.end() && it->first.first == connection) {
        // The store's watch ends first, since its id is kept in the entry about to be erased.
        m_cStore.Unwatch(it->second.storeId);
        it = m_dicWatches.erase(it);
    }
}
