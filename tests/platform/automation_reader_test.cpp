/*
 * Feeds the command channel through a pipe, as a terminal or another process would, and checks how
 * the reader's thread cuts the bytes into lines and hands them over. The test writes and closes
 * one end, the reader works on the other, and frames on the main thread turn the lines into
 * answers.
 */
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "automation_fixture.h"
#include "platform/engine/Application.h"
#include "platform/ui/AutomationReader.h"

namespace {

class AutomationReaderTest : public AutomationScene {
protected:
    void SetUp() override {
        AutomationScene::SetUp();
        ASSERT_EQ(::pipe(m_pipe), 0);
    }
    void TearDown() override {
        CloseWriteEnd();
        ::close(m_pipe[0]);
        AutomationScene::TearDown();
    }
    void Write(const std::string& bytes) {
        // A pipe write waits when the buffer is full, so a reader should be running before a long
        // text is written.
        ASSERT_EQ(::write(m_pipe[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWriteEnd() {
        if (m_pipe[1] >= 0) {
            ::close(m_pipe[1]);
            // Marks the end as closed, so that TearDown can call this again without closing a
            // descriptor number twice.
            m_pipe[1] = -1;
        }
    }
    // Runs frames until the channel quits the game; the reader works on its own thread meanwhile.
    void RunUntilQuit() {
        // The bound ends the loop after 1000 rounds, at least five seconds of sleep, if the quit
        // never comes. The caller's own checks then fail.
        for (int i = 0; i < 1000 && !Application::isQuitting(); ++i) {
            Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    int readEnd() const { return m_pipe[0]; }

private:
    int m_pipe[2] = {-1, -1};
};

TEST_F(AutomationReaderTest, LinesSplitAcrossWritesArriveWholeAndTheEndQuits) {
    AutomationReader reader(*channel, readEnd());
    reader.Start();
    Write("sta");
    Write("te\r\nframes 1\n" + std::string(Automation::kMaxLineBytes + 5000, 'x') + "\nfind UIParent");
    CloseWriteEnd();

    RunUntilQuit();
    reader.Stop();

    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]["command"], "state");
    EXPECT_EQ(answers[1]["command"], "frames");
    // The oversized line gets an error as its answer and does not swallow the command behind it.
    EXPECT_NE(answers[2]["error"].get<std::string>().find("longer than"), std::string::npos) << answers[2];
    EXPECT_EQ(answers[3]["command"], "find") << "the last line needs no line break";
    EXPECT_TRUE(Application::isQuitting());
}

// The write end stays open and empty, so the reader has neither data nor an end of file to wake
// it. Stop must still return, and must not count as the end of the input.
TEST_F(AutomationReaderTest, StopsWhileNothingIsTyped) {
    AutomationReader reader(*channel, readEnd());
    reader.Start();
    reader.Stop();
    Frame(kFrame);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(Application::isQuitting());
}

}  // namespace
