/*
 * Gives the game documents, player operations and the host's time over a connection of its own,
 * signed in as the account that AuthClient holds. Calls that need the host first pass through
 * EnsureSession, which starts or replaces the session, and their answers complete a task or run a
 * watch's callback. Watches are kept apart from the connection, so a new session can ask for them
 * again under the same ids. Service must be called regularly: it moves the connection, measures
 * the time again and brings back a lost session while watches remain.
 */
#include "platform/services/DocumentClient.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/AuthClient.h"
#include "platform/services/DocProto.h"
#include "platform/services/ServiceConnection.h"

namespace sv = sparkduel::services;

namespace {

// The clock is measured again now and then while the connection is up, and a lost watch is asked
// again no sooner than this after the last session began.
constexpr auto kResyncEvery = std::chrono::minutes(5);
constexpr auto kRewatchAfter = std::chrono::seconds(5);

// The flag exists is set before the data is read, so it can be true while ok is false. A readable
// answer about an absent document is the reverse, so callers need to check both.
DocReadResult ReadResultOf(const sv::Response& response) {
    DocReadResult result;
    result.code = response.return_code();
    if (response.return_code() != sv::OK) {
        result.error = response.debug_message();
    } else if (!response.has_document()) {
        result.error = "the host answered without a document";
    } else {
        result.exists = response.document().exists();
        result.ok = DocProto::Read(response.document().data(), &result.data, &result.error);
    }
    return result;
}

// Wraps the snapshot in a response so that events and answers are checked by the same code. This
// needs a fresh Response to carry sv::OK as its return code.
DocReadResult ReadResultOf(const sv::DocumentSnapshot& snapshot) {
    sv::Response response;
    *response.mutable_document() = snapshot;
    return ReadResultOf(response);
}

}  // namespace

DocumentClient::DocumentClient(AuthClient& auth) : DocumentClient(auth, auth.endpoint()) {}

// Keeps a reference to the AuthClient, which must therefore outlive this client.
DocumentClient::DocumentClient(AuthClient& auth, ServiceEndpoint endpoint)
    : m_cAuth(auth), m_pConnection(std::make_unique<ServiceConnection>("Documents", std::move(endpoint))) {
    m_pConnection->onEvent = [this](const sv::Event& event) { OnEvent(event); };
    // Forgetting the account makes the next EnsureSession authenticate again, since a new
    // connection knows nothing of the old one's sign-in.
    m_pConnection->onClosed = [this](ServiceConnection::EndCause) { m_strSessionAccount.clear(); };
}

DocumentClient::~DocumentClient() = default;

DocumentClient& DocumentClient::Instance() {
    static DocumentClient* client = [] {
        auto* made = new DocumentClient(AuthClient::Instance());
        Engine::Instance().AddStage(Engine::Stage::Events, [made] { made->Service(); });
        return made;
    }();
    return *client;
}

// Leaves a live connection of the current account alone, and otherwise starts again: disconnect if
// needed, authenticate, measure the time, ask for the watches. Requests must come after this call,
// or they would be queued ahead of the authentication.
void DocumentClient::EnsureSession() {
    const bool down = m_pConnection->state() == ServiceConnection::State::Disconnected;
    if (!down && m_strSessionAccount == m_cAuth.accountId()) {
        return;
    }
    if (!down) {
        // Signed in as another account now: what this connection may read is no longer ours.
        m_pConnection->Disconnect();
    }
    // Signed out, nothing is authenticated; a Read that follows is still sent, and the host
    // decides what to answer.
    if (!m_cAuth.signedIn()) {
        return;
    }
    m_lastSessionStart = std::chrono::steady_clock::now();
    // Queued first, so the host knows the account before any document request of this connection.
    sv::Envelope authenticate;
    authenticate.mutable_authenticate()->set_session_token(m_cAuth.sessionToken());
    authenticate.mutable_authenticate()->set_user_id(m_cAuth.accountId());
    // Set before the host has answered, so that further calls in the meantime see a matching
    // account and do not begin the session anew.
    m_strSessionAccount = m_cAuth.accountId();
    m_pConnection->Request(std::move(authenticate), [this](const sv::Response& response) {
        // A failure that arrives when the connection is no longer ready is not treated as the host
        // refusing the session.
        if (response.return_code() != sv::OK && m_pConnection->IsReady()) {
            Log::Error("Documents: the services host refused the session (" +
                       std::to_string(response.return_code()) + "): " + response.debug_message());
            m_pConnection->Disconnect();
        }
    });
    SyncTime();
    // The ids stay the same across sessions, so events of the new connection still find their
    // entries here.
    for (const auto& [id, watch] : m_dicWatches) {
        SendWatch(id);
    }
}

Task<DocReadResult> DocumentClient::Read(const std::string& path) {
    // Before sign-in the host serves the version gate only, and says so for anything else.
    TaskSource<DocReadResult> source;
    EnsureSession();
    sv::Envelope request;
    request.mutable_read_document()->set_path(path);
    m_pConnection->Request(std::move(request), [source](const sv::Response& response) {
        source.SetResult(ReadResultOf(response));
    });
    return source.GetTask();
}

Task<DocWriteResult> DocumentClient::Write(const std::string& path, const DocMap& fields,
                                           const std::string& deviceId) {
    TaskSource<DocWriteResult> source;
    // Refused here without opening a connection; the returned task is already complete.
    if (!m_cAuth.signedIn()) {
        DocWriteResult result;
        result.error = "writing " + path + " needs a signed-in account";
        source.SetResult(std::move(result));
        return source.GetTask();
    }
    EnsureSession();
    sv::Envelope request;
    sv::WriteDocument* write = request.mutable_write_document();
    write->set_path(path);
    // Asks for a merge, so the fields passed in need not be the whole document.
    write->set_merge(true);
    write->set_device_id(deviceId);
    DocProto::Write(fields, write->mutable_data());
    m_pConnection->Request(std::move(request), [source](const sv::Response& response) {
        DocWriteResult result;
        result.ok = response.return_code() == sv::OK;
        result.code = response.return_code();
        result.error = response.debug_message();
        source.SetResult(std::move(result));
    });
    return source.GetTask();
}

Task<DocOperationResult> DocumentClient::Operate(const sv::PlayerOperation& operation) {
    TaskSource<DocOperationResult> source;
    if (!m_cAuth.signedIn()) {
        DocOperationResult result;
        result.error = "an operation of the player needs a signed-in account";
        source.SetResult(std::move(result));
        return source.GetTask();
    }
    EnsureSession();
    sv::Envelope request;
    *request.mutable_player_operation() = operation;
    m_pConnection->Request(std::move(request), [source](const sv::Response& response) {
        DocOperationResult result;
        result.code = response.return_code();
        result.error = response.debug_message();
        if (response.return_code() == sv::OK) {
            const sv::PlayerChanges& changes = response.player_changes();
            // Reading the changed fields can fail although the host said OK. The rewards and the
            // outcome are filled in all the same, so ok has to be checked first.
            result.ok = DocProto::Read(changes.changed(), &result.changed, &result.error);
            for (const sv::Reward& reward : changes.rewards()) {
                result.rewards.push_back({reward.reward_type(), reward.value(), reward.amount()});
            }
            // Without an outcome the result is -1, while the rating change and gold below take
            // protobuf's defaults of an unset message.
            result.result = changes.has_outcome() ? changes.outcome().result() : -1;
            result.ratingChange = changes.outcome().rating_change();
            result.gold = changes.outcome().gold();
        }
        source.SetResult(std::move(result));
    });
    return source.GetTask();
}

DocumentClient::WatchId DocumentClient::Watch(const std::string& path,
                                              std::function<void(const DocReadResult&)> changed) {
    const WatchId id = m_nNextWatch++;
    // Stored before EnsureSession, so that a session started there includes this watch in its
    // loop.
    m_dicWatches[id] = WatchEntry{path, std::move(changed)};
    // Has to be worked out before EnsureSession, which may change both the state and the account.
    // For a first watch on a closed connection this is false and the new session sends it; for a
    // second one on the live connection it is true and the watch is sent below.
    const bool wasUp = m_pConnection->state() != ServiceConnection::State::Disconnected &&
                       m_strSessionAccount == m_cAuth.accountId();
    EnsureSession();
    if (wasUp) {
        SendWatch(id);  // else the new session has asked for every watch already
    }
    return id;
}

// The id must be in the table, since at() throws for an unknown one. The answer brings the
// document's first state, or the failure that ends the watch.
void DocumentClient::SendWatch(WatchId id) {
    sv::Envelope request;
    request.mutable_watch_document()->set_path(m_dicWatches.at(id).path);
    request.mutable_watch_document()->set_watch_id(id);
    m_pConnection->Request(std::move(request), [this, id](const sv::Response& response) {
        // Looked up again by id, because the entry may have been removed between the request and
        // its answer.
        auto it = m_dicWatches.find(id);
        if (it == m_dicWatches.end() || !m_pConnection->IsReady()) {
            return;  // unwatched meanwhile, or lost with the connection and asked again later
        }
        DocReadResult result = ReadResultOf(response);
        // Copied because the entry may be erased just below, or by the callback itself while it
        // runs.
        auto changed = it->second.changed;
        if (!result.ok) {
            Log::Warning("Documents: the watch of " + it->second.path + " ended (" +
                         std::to_string(result.code) + "): " + result.error);
            // Removed before the callback hears of the failure, so later sessions do not ask for
            // it again and the callback may start a new watch.
            m_dicWatches.erase(it);
        }
        if (changed) {
            changed(result);
        }
    });
}

void DocumentClient::Unwatch(WatchId id) {
    // Without a ready connection there is nothing to tell the host: the next session asks only for
    // the watches still in the table.
    if (m_dicWatches.erase(id) == 0 || !m_pConnection->IsReady()) {
        return;
    }
    sv::Envelope request;
    request.mutable_unwatch_document()->set_watch_id(id);
    m_pConnection->Request(std::move(request), nullptr);
}

void DocumentClient::OnEvent(const sv::Event& event) {
    if (!event.has_document_changed()) {
        return;
    }
    auto it = m_dicWatches.find(event.document_changed().watch_id());
    // A change may still arrive for a watch that was just removed; it is dropped here.
    if (it == m_dicWatches.end() || !it->second.changed) {
        return;
    }
    auto changed = it->second.changed;  // the callback may unwatch
    changed(ReadResultOf(event.document_changed().snapshot()));
}

Task<bool> DocumentClient::SyncTime() {
    TaskSource<bool> source;
    // Counted from the asking, not the answer, so Service does not send another request each frame
    // while one is open. A failed measurement also waits the full five minutes.
    m_lastSync = std::chrono::steady_clock::now();
    const auto asked = std::chrono::steady_clock::now();
    sv::Envelope request;
    request.mutable_get_server_time();
    m_pConnection->Request(std::move(request), [this, source, asked](const sv::Response& response) {
        if (response.return_code() != sv::OK || !response.has_server_time()) {
            Log::Warning("Documents: no time from the services host (" +
                         std::to_string(response.return_code()) + "): " + response.debug_message());
            source.SetResult(false);
            return;
        }
        // The host read its clock about half way through the round trip.
        const auto here = std::chrono::steady_clock::now();
        const auto host = Clock::time_point(std::chrono::milliseconds(response.server_time().unix_millis()));
        // Asked at 1,000 ms on the steady clock and answered at 1,080, a host time of 500,000
        // becomes 500,040, paired with 1,080. The steady clock keeps changes of the machine's
        // clock out of the measurement.
        m_hostTimeAt = HostTime{host + std::chrono::duration_cast<Clock::duration>((here - asked) / 2), here};
        m_nDayZoneOffset = response.server_time().day_zone_offset_seconds();
        source.SetResult(true);
    });
    return source.GetTask();
}

// Uses the machine's clock until the first measurement succeeds. After that it adds the steady
// time passed since: with the pair 500,040 and 1,080, a call at 1,330 gives 500,290.
DocumentClient::Clock::time_point DocumentClient::Now() const {
    if (!m_hostTimeAt) {
        return Clock::now();
    }
    return m_hostTimeAt->host +
           std::chrono::duration_cast<Clock::duration>(std::chrono::steady_clock::now() - m_hostTimeAt->here);
}

void DocumentClient::Service() {
    m_pConnection->Service();
    const auto now = std::chrono::steady_clock::now();
    if (m_pConnection->IsReady() && now - m_lastSync >= kResyncEvery) {
        SyncTime();
    }
    // Only watches bring a session back by themselves; other calls do it when they are made. A
    // session begun at 100 s and lost at 102 s is started again from 105 s, so a host that is down
    // is not asked each frame.
    if (!m_dicWatches.empty() && m_cAuth.signedIn() &&
        m_pConnection->state() == ServiceConnection::State::Disconnected &&
        now - m_lastSessionStart >= kRewatchAfter) {
        EnsureSession();
    }
}
