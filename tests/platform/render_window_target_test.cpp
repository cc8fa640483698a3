/*
 * Draws a small scene into a window's render target and reads the shown pixels back to check their
 * size and colours. The fixture opens the window and makes the target from it; the test draws,
 * presents, then reads through the target's SDL renderer. One window and one target serve both
 * sizes, so the second pass also checks that the target follows a resize.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"

namespace {

// A window of SDL's dummy video driver, which has no GPU renderer: its target draws with the
// canvas and shows the picture through SDL's software renderer.
class RenderWindowTargetTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // SDL picks its video driver while the subsystem starts, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("Test", 0, 0, 54, 96, 0);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        std::string error;
        m_target = RenderTarget::ForWindow(m_window, &error);
        ASSERT_NE(m_target, nullptr) << error;
    }
    void TearDown() override {
        // The target's renderer draws into the window, so the target goes before the window and
        // the window before the video subsystem.
        m_target.reset();
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the window may still
        // be null.
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EngineFixture::TearDown();
    }

    // What the window shows, as ARGB pixels.
    std::vector<uint32_t> Shown(int* width, int* height) {
        SDL_GetRendererOutputSize(m_target->renderer(), width, height);
        std::vector<uint32_t> pixels(static_cast<size_t>(*width) * static_cast<size_t>(*height));
        EXPECT_EQ(SDL_RenderReadPixels(m_target->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       *width * 4),
                  0)
            << SDL_GetError();
        return pixels;
    }

    SDL_Window* m_window = nullptr;
    std::unique_ptr<RenderTarget> m_target;
};

TEST_F(RenderWindowTargetTest, ASoftwareWindowShowsTheCanvasAtEverySize) {
    ASSERT_NE(m_target->canvas(), nullptr);
    GameObject* back = GameObject::Create("Back");
    back->rectTransform().StretchToParent();
    back->AddComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* box = GameObject::Create("Box");
    box->rectTransform().sizeDelta = {540, 960};
    box->AddComponent<Image>()->color = {0, 0, 1, 0.5f};

    for (const auto& [w, h] : {std::pair{54, 96}, std::pair{80, 120}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SDL_SetWindowSize(m_window, w, h);
        // The colour given here is blue, so red corners must come from the stretched Back image.
        Renderer::Instance().DrawScene(*m_target, {0, 0, 1, 1});
        m_target->Present();

        int width = 0;
        int height = 0;
        const std::vector<uint32_t> shown = Shown(&width, &height);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        EXPECT_EQ(m_target->size(), Vector2(static_cast<float>(w), static_cast<float>(h)))
            << "the canvas's picture";
        EXPECT_EQ(shown[0] & 0xffffff, 0xff0000u) << "corner";
        // The last pixel has index (h - 1) * w + (w - 1): 95 * 54 + 53 = 5183 of 5184 in the first
        // pass.
        EXPECT_EQ(shown[static_cast<size_t>(h - 1) * w + (w - 1)] & 0xffffff, 0xff0000u) << "far corner";
        const uint32_t middle = shown[static_cast<size_t>(h / 2) * w + w / 2];
        // Half of 255 is 127.5 for both red and blue; the tolerance of 2 leaves room for rounding.
        EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xff), 128, 2) << "half-transparent blue over red";
        EXPECT_NEAR(static_cast<int>(middle & 0xff), 128, 2) << "half-transparent blue over red";
    }
}

}  // namespace
