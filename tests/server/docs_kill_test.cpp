#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "DocStoreFixture.h"

namespace {

constexpr int kDocuments = 4;
constexpr int kInFlight = 16;

DocPath PathOf(int write) {
    return DocPath{"User", "k" + std::to_string(write % kDocuments)};
}

// Write number `n` (from 1) names fields at several depths and a field of its own, so a document
// holding part of a write, or a write merged into the wrong state, matches no state in the row.
DocMap WriteNumber(int64_t n) {
    return DocMap{{"Seq", n},
                  {"UserData", DocMap{{"Gold", n * 10}, {"Deep", DocMap{{"Level", n}}}}},
                  {"Deck", DocArray(static_cast<size_t>(n % 5 + 1), DocValue(n))},
                  {"Card", DocMap{{std::to_string(n % 3), DocMap{{"Quantity", n}}}}}};
}

// The states a document goes through: states[k] after its k-th write.
std::vector<DocMap> StatesOf(int document, int64_t upTo) {
    std::vector<DocMap> states{DocMap()};
    for (int64_t n = 1; n <= upTo; ++n) {
        if (n % kDocuments == document) {
            DocMap next = states.back();
            next.Merge(WriteNumber(n));
            states.push_back(std::move(next));
        }
    }
    return states;
}

// Writes 1, 2, 3, ... with many in flight, telling the parent each answered number, until killed.
[[noreturn]] void WriteUntilKilled(const StoreLocation& location, int reportFd) {
    std::string error;
    auto store = DocumentStoreFactory::Open(location, "1.0.0", &error);
    if (!store) {
        _exit(3);
    }
    for (int64_t n = 1;; ++n) {
        store->Write(PathOf(static_cast<int>(n)), WriteNumber(n), [n, reportFd](const DocStatus& status) {
            if (!status.ok()) {
                _exit(4);
            }
            const std::string line = std::to_string(n) + "\n";
            if (write(reportFd, line.data(), line.size()) < 0) {
                _exit(5);
            }
        });
        while (store->Pending() >= kInFlight) {
            store->Poll(std::chrono::milliseconds(100));
        }
    }
}

using DocKillTest = DocStoreFixture;

TEST_P(DocKillTest, AKilledWriterLeavesEveryDocumentInAStateItWrote) {
    // Different moments of the kill: early, once commits run back to back, later still.
    for (int64_t killAfter : {3, 150, 700}) {
        {
            // A fresh start each round: the store the killed writer left behind must open.
            auto store = OpenStore();
            for (int d = 0; d < kDocuments; ++d) {
                ASSERT_TRUE(ReplaceNow(*store, DocPath{"User", "k" + std::to_string(d)}, DocMap()).ok());
            }
        }
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteUntilKilled(m_location, pipeFds[1]);
        }
        close(pipeFds[1]);
        FILE* reports = fdopen(pipeFds[0], "r");
        std::map<int, int64_t> acknowledged;  // document -> highest answered write
        int64_t answered = 0;
        char line[32];
        bool killed = false;
        while (fgets(line, sizeof line, reports) != nullptr) {
            const int64_t n = std::stoll(line);
            acknowledged[static_cast<int>(n % kDocuments)] = n;
            if (++answered == killAfter && !killed) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        fclose(reports);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(killed) << "the writer stopped by itself with status " << status;

        auto store = OpenStore();
        for (int d = 0; d < kDocuments; ++d) {
            DocSnapshot read = ReadNow(*store, DocPath{"User", "k" + std::to_string(d)});
            ASSERT_TRUE(read.document.has_value()) << read.status.error;
            const DocValue* seq = read.document->Find("Seq");
            const int64_t last = seq != nullptr ? *seq->If<int64_t>() : 0;
            EXPECT_GE(last, acknowledged[d]) << "an answered write was lost (document " << d << ")";
            const std::vector<DocMap> states = StatesOf(d, last);
            EXPECT_EQ(*read.document, states.back()) << "document " << d << " is not the state after write "
                                                     << last << " (kill after " << killAfter << ")";
        }
    }
}

DOC_STORE_BACKENDS(DocKillTest);

}  // namespace
