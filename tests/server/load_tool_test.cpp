// `sparkduel-tool loadtest` against a real host: a clean run reports no failure, and every refusal
// the host answers (a raised event included, which is answered only to refuse it) is a failure
// named by its code, with the turns that delivered nothing left out of the full-speed figure.
#include <gtest/gtest.h>

#include <string>

#include "ServicesFixture.h"
#include "ToolRun.h"

namespace {

class LoadToolTest : public ServicesFixture {
protected:
    // The tool's clients all come from one address, as docs/services.md says to start the host for it.
    void SetUp() override {
        ServicesFixture::SetUp();
        hostOptions.connectionLimit = {1e6, 1e6};
        hostOptions.signInLimit = {1e6, 1e6};
        hostOptions.connectionsPerAddress = 1000;
    }

    // A second at a battle's pace, then three full-speed turns of the relay and of the echo.
    ToolOutput Load(const std::string& more) {
        RestartHost();
        return RunTool("loadtest --server 127.0.0.1:" + std::to_string(Endpoint().port) + " --key " +
                       SecureChannel::ToHex(*Endpoint().hostKey) + " --data " + (Dir() / "host").string() +
                       " --seconds 1 --threads 2 " + more);
    }
};

TEST_F(LoadToolTest, AnUntroubledRunHasNoFailure) {
    // Short turns over ten rooms: no room's cache reaches its bound of events. A busy machine may
    // leave a short turn out of the figure, but never as a failure.
    const ToolOutput run = Load("--rooms 10 --saturate 1");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("failures:       0\n")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("delivered nothing")) << run.out;
}

TEST_F(LoadToolTest, RefusedRaisesAreFailuresByCodeAndTheirTurnsAreLeftOut) {
    // Room for the room and a few events: the rest of its raises are refused LIMIT_REACHED.
    hostOptions.relayLimits.cacheMemoryBytes = 16 * 1024;
    const ToolOutput run = Load("--rooms 1 --saturate 3 --no-echo");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("raise event refused ")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("LIMIT_REACHED (-8)")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("left out: the relay delivered nothing")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("failures:       0\n")) << run.out;
}

TEST_F(LoadToolTest, AWrongOperatorKeyIsARefusalByItsCode) {
    const ToolOutput run =
        RunTool("loadtest --server 127.0.0.1:" + std::to_string(Endpoint().port) + " --key " +
                    SecureChannel::ToHex(*Endpoint().hostKey) + " --operator-key " + std::string(64, '0'),
                true);
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("refuses its figures")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("host stats refused 1 time(s): NOT_PERMITTED (-6)")) << run.out;
}

}  // namespace
