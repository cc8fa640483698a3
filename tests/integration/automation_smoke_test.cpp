// The game started headless with the automation channel, driven over its standard input and
// output as a test or a bot drives it.
#include <fstream>
#include <string>

#include "HeadlessGame.h"

namespace {

using nlohmann::json;

// One game process answers a sequence of text commands with JSON replies, so each step also shows
// that the channel survived the one before, refused commands included; quit must come last.
TEST_F(HeadlessGame, AnswersStateFramesAndQuit) {
    json state = Ask("state");
    ASSERT_TRUE(state.is_object());
    ASSERT_TRUE(state["ok"]) << state;
    EXPECT_EQ(state["command"], "state");
    EXPECT_TRUE(state["scene"].is_string()) << state;
    EXPECT_EQ(state["battle"], "NONE");

    // A lower bound, since extra frames may pass between commands: from frame 100, the later state
    // must report 110 or more.
    json frames = Ask("frames 10");
    ASSERT_TRUE(frames["ok"]) << frames;
    EXPECT_EQ(frames["frames"], 10);
    json later = Ask("state");
    EXPECT_GE(later["frame"].get<int64_t>(), state["frame"].get<int64_t>() + 10) << later;

    json bad = Ask("frames many");
    EXPECT_FALSE(bad["ok"]) << bad;
    EXPECT_EQ(bad["command"], "frames");

    // The signature buffer starts as eight zero bytes, so a missing or truncated file fails the
    // comparison.
    std::filesystem::path shot = profile / "shot.png";
    json saved = Ask("screenshot " + shot.string());
    EXPECT_TRUE(saved["ok"]) << saved;
    std::ifstream png(shot, std::ios::binary);
    std::string signature(8, '\0');
    png.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");

    std::filesystem::path nowhere = profile / "missing" / "shot.png";
    json refused = Ask("screenshot " + nowhere.string());
    EXPECT_FALSE(refused["ok"]) << refused;
    EXPECT_FALSE(std::filesystem::exists(profile / "missing")) << "nothing is left behind";

    // The reply is read before the exit status, so quit must answer before the process ends.
    json quit = Ask("quit");
    EXPECT_TRUE(quit["ok"]) << quit;
    EXPECT_EQ(ExitStatus(), 0);
}

}  // namespace
