// One headless frame of a full screen: 600 cells, each a sprite image, every third one with a
// label, drawn into the off-screen canvas.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 30;

std::vector<std::unique_ptr<Sprite>> AtlasSprites() {
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(Application::assetsPath() / "Atlas", ec)) {
        if (entry.path().extension() == ".svg") {
            sprites.push_back(std::make_unique<Sprite>("Atlas", entry.path().stem().string(), entry.path()));
        }
    }
    return sprites;
}

// Returns the number of objects made.
int BuildScreen(const std::vector<std::unique_ptr<Sprite>>& sprites) {
    GameObject* screen = GameObject::Create("Screen");
    screen->rectTransform().StretchToParent();
    screen->AddComponent<Image>()->color = {0.95f, 0.93f, 0.88f, 1};
    int made = 1;
    float w = 1080.0f / kColumns;
    float h = 1920.0f / kRows;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            int i = row * kColumns + column;
            GameObject* cell = GameObject::Create("Cell" + std::to_string(i), screen);
            cell->rectTransform().anchoredPosition = {-540 + w * (column + 0.5f), 960 - h * (row + 0.5f)};
            cell->rectTransform().sizeDelta = {w - 4, h - 4};
            cell->AddComponent<Image>()->sprite = sprites[static_cast<size_t>(i) % sprites.size()].get();
            ++made;
            if (i % 3 == 0) {
                GameObject* label = GameObject::Create("Label", cell);
                label->rectTransform().StretchToParent();
                auto* text = label->AddComponent<Text>();
                text->text = std::to_string(i * 37 % 1000);
                text->fontSize = 22;
                text->alignment = Text::Anchor::LowerCenter;
                text->color = {0.1f, 0.1f, 0.2f, 1};
                ++made;
            }
        }
    }
    return made;
}

void BM_HeadlessFrame(benchmark::State& state) {
    auto sprites = AtlasSprites();
    if (sprites.empty()) {
        state.SkipWithError(
            ("no SVG sprites under " + (Application::assetsPath() / "Atlas").string()).c_str());
        return;
    }
    int objects = BuildScreen(sprites);
    auto width = static_cast<int>(state.range(0));
    auto height = static_cast<int>(state.range(1));
    // The first frame fills the caches; the frames measured are the steady ones.
    Engine::Instance().RunFrame(1.0 / 60);
    Renderer::Instance().DrawSceneOffscreen(width, height);
    for (auto _ : state) {
        Engine::Instance().RunFrame(1.0 / 60);
        Renderer::Instance().DrawSceneOffscreen(width, height);
    }
    state.counters["objects"] = objects;
    GameObject::DestroyAllImmediate();
}
// The canvas at its full size, and at a quarter of its pixels to tell filling from walking.
BENCHMARK(BM_HeadlessFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
