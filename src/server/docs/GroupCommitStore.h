#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/docs/DocumentStore.h"
#include "server/docs/StorageBackend.h"

// A document store over a database back end. The operations asked between two polls are handed
// to one commit thread together at the next Poll (the host loop polls once a turn); the commit
// thread takes every operation waiting into a single transaction, so one durable commit serves
// many writes (group commit) while each write still lands whole or not at all. Answers go back
// through a queue that Poll drains on the caller's thread. Every committed write is announced to
// the other stores on the database (other hosts, the operator tool), and what they announce makes
// this store read a watched document again for its watchers.
class GroupCommitStore : public DocumentStore {
public:
    // The most operations one transaction takes.
    static constexpr size_t kMaxBatch = 512;

    explicit GroupCommitStore(std::unique_ptr<StorageBackend> backend);
    // Finishes every operation already asked (so accepted writes are kept); their answers are
    // not delivered any more.
    ~GroupCommitStore() override;

    void Read(const DocPath& path, ReadDone done) override;
    void Write(const DocPath& path, DocMap fields, WriteDone done) override;
    void Replace(const DocPath& path, DocMap fields, WriteDone done) override;
    WatchId Watch(const DocPath& path, ReadDone changed) override;
    void Unwatch(WatchId id) override;
    int Poll(std::chrono::milliseconds wait) override;
    size_t Pending() const override { return m_waiting.size(); }

private:
    enum class JobKind { Read, Merge, Replace };

    struct Job {
        uint64_t ticket = 0;
        JobKind kind = JobKind::Read;
        DocPath path;
        DocMap fields;
        DocStatus refused;     // a failure: the operation is answered with it unrun
        bool watched = false;  // a write whose document had watchers when it was asked
    };

    struct Answer {
        uint64_t ticket = 0;
        DocPath path;
        DocSnapshot snapshot;
        bool changed = false;  // a committed write: watchers of the path hear of it
        bool written = false;  // the write was done (to be announced)
    };

    struct Waiting {
        ReadDone read;
        WriteDone write;
        WatchId watch = 0;     // the first read of this watch
        bool another = false;  // a read after another store's write: its watchers hear of it
    };

    struct Watcher {
        DocPath path;
        ReadDone changed;
        bool started = false;
    };

    // A document as the running transaction sees it.
    struct Seen {
        std::optional<DocMap> document;
        bool locked = false;
    };
    using SeenDocuments = std::unordered_map<std::string, Seen>;

    void Enqueue(JobKind kind, const DocPath& path, DocMap fields, Waiting waiting);
    // Hands the operations asked since the last call to the commit thread.
    void Submit();
    void CommitLoop();
    std::vector<Answer> RunBatch(std::vector<Job>& batch);
    // Runs one operation inside the batch; false when the back end failed, which ends the batch.
    bool RunJob(Job& job, SeenDocuments& seen, Answer* answer);
    // Loads and locks every document the batch merges into, in one go where the back end can.
    DocStatus Prefetch(const std::vector<Job>& batch, SeenDocuments& seen);
    // Finds the document in `seen` or loads it. False when the back end failed; a stored document
    // that cannot be decoded leaves `result` null and `status` saying so.
    bool LoadSeen(const DocPath& path, bool lock, SeenDocuments& seen, Seen** result, DocStatus* status);
    void Deliver(Answer& answer);
    // Reads again the watched documents another store changed.
    void ReadChanged(const DocChangeFeed::Changes& changes);

    std::unique_ptr<StorageBackend> m_backend;
    std::unique_ptr<DocChangeFeed> m_feed;  // null where no one else writes, or before a watch
    bool m_feedOpened = false;

    // Shared with the commit thread.
    std::mutex m_mutex;
    std::condition_variable m_jobsReady;
    std::condition_variable m_answersReady;
    std::deque<Job> m_jobs;
    std::vector<Answer> m_answers;
    bool m_stopping = false;

    // The caller's thread only.
    std::vector<Job> m_outgoing;
    uint64_t m_nextTicket = 1;
    WatchId m_nextWatch = 1;
    std::unordered_map<uint64_t, Waiting> m_waiting;
    std::map<WatchId, Watcher> m_watchers;
    std::unordered_map<std::string, std::vector<WatchId>> m_watchersByPath;

    std::thread m_thread;
};
