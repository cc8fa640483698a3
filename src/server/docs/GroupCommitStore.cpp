/*
 * Runs document operations on one commit thread and hands the answers back on the caller's thread.
 * Each operation gets a ticket: its callback stays in m_waiting, while the job waits in m_outgoing
 * until Poll moves it to m_jobs. The commit thread runs jobs in batches, one transaction for a
 * batch that writes, and leaves the answers in m_answers for Poll to match by ticket. Only m_jobs,
 * m_answers and m_stopping are shared, under m_mutex. The callbacks and watch tables belong to the
 * caller's thread, and the backend to the commit thread except for opening the change feed.
 */
#include "server/docs/GroupCommitStore.h"

#include <algorithm>
#include <tuple>

#include "platform/engine/Log.h"
#include "server/docs/DocCodec.h"
#include "server/docs/DocLimits.h"

// The thread enters CommitLoop during construction, and members are initialised in the order they
// are declared. Whatever CommitLoop uses must therefore be declared before m_thread.
GroupCommitStore::GroupCommitStore(std::unique_ptr<StorageBackend> backend)
    : m_backend(std::move(backend)), m_thread([this] { CommitLoop(); }) {}

GroupCommitStore::~GroupCommitStore() {
    // Operations asked since the last Poll are still sent, and CommitLoop empties its queue before
    // it ends, so such writes reach the database. Their callbacks never run.
    Submit();
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock: otherwise the thread could test the flag, miss the notification and
        // sleep on, and join would never return.
        m_stopping = true;
    }
    m_jobsReady.notify_all();
    m_thread.join();
}

void GroupCommitStore::Read(const DocPath& path, ReadDone done) {
    Waiting waiting;
    waiting.read = std::move(done);
    Enqueue(JobKind::Read, path, {}, std::move(waiting));
}

void GroupCommitStore::Write(const DocPath& path, DocMap fields, WriteDone done) {
    Waiting waiting;
    waiting.write = std::move(done);
    Enqueue(JobKind::Merge, path, std::move(fields), std::move(waiting));
}

void GroupCommitStore::Replace(const DocPath& path, DocMap fields, WriteDone done) {
    Waiting waiting;
    waiting.write = std::move(done);
    Enqueue(JobKind::Replace, path, std::move(fields), std::move(waiting));
}

DocumentStore::WatchId GroupCommitStore::Watch(const DocPath& path, ReadDone changed) {
    // Listening from the first watch on: a store that watches nothing (the operator tool's) needs
    // no feed, and this watch's first read comes after the feed listens.
    if (!m_feedOpened) {
        m_feedOpened = true;
        m_feed = m_backend->OpenChangeFeed();
    }
    // An id must never be 0, which Deliver reads as "not a watch".
    const WatchId id = m_nextWatch++;
    m_watchers[id] = Watcher{path, std::move(changed), false};
    m_watchersByPath[path.ToString()].push_back(id);
    Waiting waiting;
    waiting.watch = id;
    // Writes asked earlier run before this read and show up in it. Writes asked later find the
    // path in m_watchersByPath and are marked as watched. No change falls between the two.
    Enqueue(JobKind::Read, path, {}, std::move(waiting));
    return id;
}

void GroupCommitStore::Unwatch(WatchId id) {
    auto it = m_watchers.find(id);
    // An unknown id is normal: Deliver itself ends a watch whose first read failed.
    if (it == m_watchers.end()) {
        return;
    }
    auto byPath = m_watchersByPath.find(it->second.path.ToString());
    std::erase(byPath->second, id);
    // An empty list must not remain: Enqueue takes the key's presence to mean that someone
    // watches, and ReadChanged calls front() on the list.
    if (byPath->second.empty()) {
        m_watchersByPath.erase(byPath);
    }
    m_watchers.erase(it);
}

void GroupCommitStore::Enqueue(JobKind kind, const DocPath& path, DocMap fields, Waiting waiting) {
    Job job;
    job.ticket = m_nextTicket++;
    job.kind = kind;
    job.path = path;
    // Refused operations still queue, so answers keep the order of the asking.
    std::string pathProblem;
    if (!DocPath::Of(path.collection, path.document, &pathProblem)) {
        job.refused.error = "\"" + path.ToString() + "\" is not a document path: " + pathProblem;
    } else {
        job.refused = DocStatus::OverBound(DocLimits::Problem(fields));
    }
    job.fields = std::move(fields);
    // Only a watched document's new state travels back with the answer.
    job.watched = kind != JobKind::Read && m_watchersByPath.contains(path.ToString());
    // The job carries only its ticket across threads; the callback stays here, so it is run and
    // destroyed on the caller's thread.
    m_waiting.emplace(job.ticket, std::move(waiting));
    m_outgoing.push_back(std::move(job));
}

void GroupCommitStore::Submit() {
    if (m_outgoing.empty()) {
        return;
    }
    {
        // m_outgoing is touched by the caller's thread alone, so only the move into m_jobs needs
        // the lock.
        std::lock_guard lock(m_mutex);
        std::move(m_outgoing.begin(), m_outgoing.end(), std::back_inserter(m_jobs));
    }
    m_outgoing.clear();
    m_jobsReady.notify_one();
}

// The feed names documents but not their contents, so each watched one is read afresh, and Deliver
// passes the result to its watchers. After a gap in the feed, every watched document is read.
void GroupCommitStore::ReadChanged(const DocChangeFeed::Changes& changes) {
    std::map<std::string, DocPath> paths;  // once each
    if (changes.any) {
        for (const auto& [key, ids] : m_watchersByPath) {
            paths.emplace(key, m_watchers.at(ids.front()).path);
        }
    } else {
        for (const DocPath& path : changes.paths) {
            if (m_watchersByPath.contains(path.ToString())) {
                paths.emplace(path.ToString(), path);
            }
        }
    }
    for (const auto& [key, path] : paths) {
        Waiting waiting;
        waiting.another = true;
        Enqueue(JobKind::Read, path, {}, std::move(waiting));
    }
}

int GroupCommitStore::Poll(std::chrono::milliseconds wait) {
    // Taken before Submit so that the reads it causes leave in this same turn.
    if (m_feed) {
        ReadChanged(m_feed->Take());
    }
    Submit();
    std::vector<Answer> ready;
    {
        std::unique_lock lock(m_mutex);
        // Waits only when an answer is owed; with nothing asked, it would sleep out the whole of
        // `wait`.
        if (m_answers.empty() && wait.count() > 0 && !m_waiting.empty()) {
            m_answersReady.wait_for(lock, wait, [this] { return !m_answers.empty(); });
        }
        // Taking all the answers at once frees the lock before any callback runs. Operations a
        // callback asks for collect in m_outgoing and leave with the next Poll.
        ready.swap(m_answers);
    }
    for (Answer& answer : ready) {
        Deliver(answer);
    }
    return static_cast<int>(ready.size());
}

void GroupCommitStore::Deliver(Answer& answer) {
    auto it = m_waiting.find(answer.ticket);
    // Moved out and erased before the callback runs, since the callback may ask for more and so
    // change m_waiting.
    Waiting waiting = std::move(it->second);
    m_waiting.erase(it);
    if (waiting.watch != 0) {
        auto watcher = m_watchers.find(waiting.watch);
        if (watcher != m_watchers.end()) {
            // A copy, because Unwatch, called below or by the handler itself, destroys the stored
            // function while it may be running.
            ReadDone changed = watcher->second.changed;
            watcher->second.started = true;
            if (!answer.snapshot.status.ok()) {
                Unwatch(waiting.watch);
            }
            changed(answer.snapshot);
        }
    } else if (waiting.read) {
        waiting.read(answer.snapshot);
    } else if (waiting.write) {
        // The writer hears its result before the watchers, further down, see the new state.
        waiting.write(answer.snapshot.status);
    } else if (waiting.another && answer.snapshot.status.ok()) {
        // A read that failed tells the watchers nothing: the next change reads again.
        answer.changed = true;
    }
    if (!answer.changed) {
        return;
    }
    auto byPath = m_watchersByPath.find(answer.path.ToString());
    if (byPath == m_watchersByPath.end()) {
        return;
    }
    // A handler may watch or unwatch, so walk a copy and look each one up again.
    const std::vector<WatchId> ids = byPath->second;
    for (WatchId id : ids) {
        auto watcher = m_watchers.find(id);
        // A watch that has not started yet is passed over: its own first read is still queued
        // behind this operation and will bring this state or a newer one.
        if (watcher != m_watchers.end() && watcher->second.started) {
            ReadDone changed = watcher->second.changed;
            changed(answer.snapshot);
        }
    }
}

void GroupCommitStore::CommitLoop() {
    for (;;) {
        std::vector<Job> batch;
        {
            std::unique_lock lock(m_mutex);
            m_jobsReady.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            // An empty queue here means the store is stopping. While jobs remain, the loop goes on
            // even after m_stopping is set.
            if (m_jobs.empty()) {
                return;
            }
            const size_t take = std::min(m_jobs.size(), kMaxBatch);
            std::move(m_jobs.begin(), m_jobs.begin() + static_cast<long>(take), std::back_inserter(batch));
            m_jobs.erase(m_jobs.begin(), m_jobs.begin() + static_cast<long>(take));
        }
        // Run without the lock, so the caller can submit and poll while the database works.
        std::vector<Answer> answers = RunBatch(batch);
        {
            std::lock_guard lock(m_mutex);
            std::move(answers.begin(), answers.end(), std::back_inserter(m_answers));
        }
        m_answersReady.notify_all();
    }
}

// The batch stands or falls as one. RunJob returning false fails all of it, while an error left in
// a single answer fails that operation alone. A batch with nothing to write opens no transaction.
std::vector<GroupCommitStore::Answer> GroupCommitStore::RunBatch(std::vector<Job>& batch) {
    std::vector<Answer> answers(batch.size());
    const bool writes = std::any_of(batch.begin(), batch.end(), [](const Job& job) {
        return job.kind != JobKind::Read && job.refused.ok();
    });
    DocStatus failure;
    if (writes) {
        failure = m_backend->Begin();
    }
    SeenDocuments seen;
    if (writes && failure.ok()) {
        failure = Prefetch(batch, seen);
    }
    for (size_t i = 0; i < batch.size() && failure.ok(); ++i) {
        answers[i].ticket = batch[i].ticket;
        answers[i].path = batch[i].path;
        if (!RunJob(batch[i], seen, &answers[i])) {
            failure = answers[i].snapshot.status;
        }
    }
    if (writes && failure.ok()) {
        // Part of the transaction: announced once it commits, and only then.
        std::vector<DocPath> written;
        for (const Answer& answer : answers) {
            // Operations that were refused or came out too large changed nothing and are not
            // announced.
            if (answer.written) {
                written.push_back(answer.path);
            }
        }
        failure = m_backend->Announce(written);
    }
    if (writes && failure.ok()) {
        failure = m_backend->Commit();
    }
    if (failure.ok()) {
        return answers;
    }
    // Nothing of the batch is kept, so nothing of it may be reported as done or read.
    if (writes) {
        m_backend->Rollback();
    }
    Log::Error("Document store " + m_backend->Describe() + ": " + failure.error);
    for (size_t i = 0; i < batch.size(); ++i) {
        // Answers already filled in may hold merged states that were just rolled back, even those
        // of reads, so all are wiped. An operation refused beforehand keeps its own reason; the
        // others report the batch's failure.
        answers[i] = Answer();
        answers[i].ticket = batch[i].ticket;
        answers[i].path = batch[i].path;
        answers[i].snapshot.status = batch[i].refused.ok() ? failure : batch[i].refused;
    }
    return answers;
}

DocStatus GroupCommitStore::Prefetch(const std::vector<Job>& batch, SeenDocuments& seen) {
    std::vector<DocPath> paths;
    for (const Job& job : batch) {
        // Only a merge needs the old contents; a replace overwrites them unseen.
        if (job.kind == JobKind::Merge && job.refused.ok()) {
            paths.push_back(job.path);
        }
    }
    // In path order, the one order every host locks in.
    auto order = [](const DocPath& a, const DocPath& b) {
        return std::tie(a.collection, a.document) < std::tie(b.collection, b.document);
    };
    // Without a common order, one host could hold A and wait for B while another holds B and waits
    // for A. Sorting also puts duplicates side by side for unique to remove.
    std::sort(paths.begin(), paths.end(), order);
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<std::optional<std::string>> bodies;
    DocStatus status = m_backend->LoadLocked(paths, &bodies);
    for (size_t i = 0; i < paths.size() && status.ok(); ++i) {
        DocMap document;
        std::string ignored;
        if (!bodies[i]) {
            // Absence is remembered too: the merge then neither loads again nor mistakes the
            // document for an existing one.
            seen[paths[i].ToString()] = Seen{std::nullopt, true};
        } else if (DocCodec::Decode(*bodies[i], &document, &ignored)) {
            seen[paths[i].ToString()] = Seen{std::move(document), true};
        }
        // A damaged one is loaded again by its own operation, which then fails with the reason.
    }
    return status;
}

// Three outcomes: false when the database failed; true with `result` set; true with `result` null
// when the stored bytes cannot be decoded and `status` says why.
bool GroupCommitStore::LoadSeen(const DocPath& path, bool lock, SeenDocuments& seen, Seen** result,
                                DocStatus* status) {
    *result = nullptr;
    const std::string key = path.ToString();
    auto it = seen.find(key);
    // A copy read without a lock will not do for a merge, since another host could change the
    // document before the save. A read takes whichever copy is here, including what earlier jobs
    // of the batch have merged.
    if (it != seen.end() && (it->second.locked || !lock)) {
        *result = &it->second;
        return true;
    }
    std::optional<std::string> body;
    *status = m_backend->Load(path, lock, &body);
    if (!status->ok()) {
        return false;
    }
    Seen entry{std::nullopt, lock};
    if (body) {
        DocMap document;
        std::string error;
        if (!DocCodec::Decode(*body, &document, &error)) {
            // Only the operations on this document fail; it stays as it is for an operator to see.
            status->error = key + ": " + error;
            Log::Error("Document store " + m_backend->Describe() + ": " + status->error);
            return true;
        }
        entry.document = std::move(document);
    }
    *result = &(seen[key] = std::move(entry));
    return true;
}

bool GroupCommitStore::RunJob(Job& job, SeenDocuments& seen, Answer* answer) {
    DocStatus& status = answer->snapshot.status;
    if (!job.refused.ok()) {
        status = job.refused;
        return true;
    }
    Seen* current = nullptr;
    if (job.kind == JobKind::Read) {
        if (!LoadSeen(job.path, false, seen, &current, &status)) {
            return false;
        }
        // Null means a damaged document, whose reason is already in `status`.
        if (current != nullptr) {
            answer->snapshot.document = current->document;
        }
        return true;
    }
    // A document added by another writer between our look and our insert is merged again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool existed = true;
        if (job.kind == JobKind::Merge) {
            if (!LoadSeen(job.path, true, seen, &current, &status)) {
                return false;
            }
            if (current == nullptr) {
                return true;
            }
            existed = current->document.has_value();
            // A missing document starts as an empty map so that the fields have something to merge
            // into; `existed` remembers that it has to be inserted.
            if (!existed) {
                current->document.emplace();
            }
            // Merged where it lies: until saved, the database still holds the state before.
            current->document->Merge(job.fields);
        } else {
            // `existed` stays true for a replace, so it goes through Upsert and is done in one
            // attempt.
            current = &(seen[job.path.ToString()] = Seen{job.fields, true});
        }
        const std::string key = job.path.ToString();
        const std::string body = DocCodec::Encode(*current->document);
        // Measures the whole merged document, not just the fields being written.
        status = DocStatus::OverBound(DocLimits::SizeProblem(body.size()));
        if (!status.ok()) {
            seen.erase(key);  // the database still holds the state before this write
            return true;
        }
        bool added = true;
        // A missing document offers nothing to lock, so another host may create it first. Insert
        // reports that through `added` instead of overwriting theirs; after an Upsert, `added`
        // stays true.
        status = existed ? m_backend->Upsert(job.path, body) : m_backend->Insert(job.path, body, &added);
        if (!status.ok()) {
            return false;
        }
        if (added) {
            answer->written = true;
            if (job.watched) {
                // Copied now, before later jobs of the batch change the entry: two merges of one
                // document give its watchers two states, in order.
                answer->snapshot.document = current->document;
                answer->changed = true;
            }
            return true;
        }
        seen.erase(key);  // another writer made the document meanwhile: merge into theirs
    }
    // Reached when the insert lost to another writer on both attempts. Returning true fails this
    // write alone and lets the batch go on.
    status.error = job.path.ToString() + ": kept changing while being written";
    return true;
}
