/*
 * Feeds raw pointer, key, wheel and typing events into Input and checks what a frame then reads
 * back, along with text kept by the clipboard. BeginFrame is the boundary between frames: it drops
 * what lasts one frame, while a held pointer survives it. The first fixture calls BeginFrame by
 * hand; the headless one opens a Window and lets Frames run the engine, which must do the same
 * clearing. Input is static and outlives a test, so both fixtures reset it in TearDown.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/render/Window.h"

namespace {

class PlatformInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::BeginFrame();
    }
    void TearDown() override { Input::Reset(); }
};

TEST_F(PlatformInputTest, PressesLastOneFrameAndHoldingLastsUntilRelease) {
    Input::PointerPressed({10, 20});
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vector2(10, 20));

    Input::BeginFrame();
    Input::PointerMoved({30, 40});
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());

    Input::BeginFrame();
    Input::PointerReleased({35, 45});
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vector2(35, 45));

    Input::BeginFrame();
    EXPECT_FALSE(Input::pointerUp());
}

TEST_F(PlatformInputTest, ATapWithinOneFrameReportsBoth) {
    Input::PointerPressed({0, 0});
    // The release ends the hold but leaves the press flag set until the next BeginFrame, so a tap
    // shorter than a frame is not lost.
    Input::PointerReleased({0, 0});
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(PlatformInputTest, AReleaseWithoutPressIsNoRelease) {
    // A release counts only after a press, so a stray one leaves pointerUp false.
    Input::PointerReleased({0, 0});
    EXPECT_FALSE(Input::pointerUp());
}

TEST_F(PlatformInputTest, KeysWheelAndTypingLastOneFrame) {
    Input::KeyPressed(Input::Key::Escape);
    Input::Scrolled({0, 1});
    // Scrolls within a frame add up, 1 + 2 = 3, and typed pieces are joined in order of arrival.
    Input::Scrolled({0, 2});
    Input::TextTyped("가");
    Input::TextTyped("b");
    EXPECT_TRUE(Input::GetKeyDown(Input::Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Return));
    EXPECT_EQ(Input::scrollDelta(), Vector2(0, 3));
    EXPECT_EQ(Input::typedText(), "가b");

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Escape));
    EXPECT_EQ(Input::scrollDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::typedText(), "");
}

TEST(ClipboardTest, KeepsTheTextSet) {
    Clipboard::SetText("4821");
    EXPECT_EQ(Clipboard::GetText(), "4821");
}

// The headless window: SDL's dummy video driver, no drawing, events every frame.
class HeadlessWindowTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        // A failure here skips the test body, yet TearDown still runs and calls Close.
        ASSERT_TRUE(Window::Instance().Open(true, &error)) << error;
    }
    void TearDown() override {
        Window::Instance().Close();
        Input::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(HeadlessWindowTest, EveryFrameStartsWithFreshInput) {
    Input::PointerPressed({1, 2});
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Escape));
    EXPECT_TRUE(Input::pointerHeld());
}

TEST_F(HeadlessWindowTest, KeepsThePhoneScreenSizeAndTheClipboard) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    Clipboard::SetText("방 1234");
    EXPECT_EQ(Clipboard::GetText(), "방 1234");
}

TEST_F(HeadlessWindowTest, ClosingStopsTheEventsStage) {
    // With the window closed, Frames no longer starts fresh input, so the press made afterwards is
    // still down. TearDown closes a second time, so Close has to be repeatable.
    Window::Instance().Close();
    Input::PointerPressed({0, 0});
    Frames(1);
    EXPECT_TRUE(Input::pointerDown());
}

}  // namespace
