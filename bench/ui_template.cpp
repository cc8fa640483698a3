// Cost of building screens from templates: parsing and instantiating a card list of N slots
// (each slot a button with a frame, an icon, a filled gauge, two texts and a toggle), inside a
// scroll view with a grid, as the lobby's card page builds it; and hit-testing that screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "lobby_ui/LobbyUIKinds.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Template.h"

namespace {

// Describes a card-list screen as JSON and times the stages it goes through: parsing into a
// Template, instantiating that as game objects, and hit-testing the live result. CardList puts N
// copies of Slot into a scroll view, and Parsed turns that into a template for the benchmarks that
// do not measure parsing. The last benchmark instead searches the shipped templates for the one
// with the most objects and builds it through Resources. Built objects stay in the scene until
// destroyed, so each benchmark that builds them clears the scene outside the timed part.
nlohmann::json Slot(int i) {
    using nlohmann::json;
    return json{
        {"name", "Slot" + std::to_string(i)},
        {"components", json::array({json{{"type", "Image"}, {"color", "#FFFFFFFF"}},
                                    json{{"type", "Button"}, {"targetGraphic", ""}}})},
        {"children",
         json::array({
             json{{"name", "Icon"},
                  {"rect", {{"size", {120, 120}}}},
                  {"components", json::array({json{{"type", "Image"}, {"preserveAspect", true}}})}},
             json{{"name", "Gauge"},
                  {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"size", {0, 20}}}},
                  {"components",
                   json::array({json{{"type", "Image"}, {"imageType", "Filled"}, {"fillAmount", 0.5}}})}},
             json{{"name", "Name"},
                  {"components", json::array({json{{"type", "Text"},
                                                   {"text", "카드 " + std::to_string(i)},
                                                   {"alignment", "MiddleCenter"},
                                                   {"bestFit", true}}})}},
             json{{"name", "Level"}, {"components", json::array({json{{"type", "Text"}, {"text", "Lv.1"}}})}},
             json{{"name", "Select"}, {"components", json::array({json{{"type", "Toggle"}}})}},
         })}};
}

// A list of `slots` slots: 3 + 6 × slots objects.
nlohmann::json CardList(int slots) {
    using nlohmann::json;
    // Anchored to the viewport's top edge with its pivot there, so the height the fitter gives it
    // extends downwards from zero. With four columns, 16 slots make 4 rows: 4 x 260 plus 3 gaps of
    // 16 is 1088 high.
    json content{
        {"name", "Content"},
        {"rect", {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"size", {0, 0}}}},
        {"components", json::array({json{{"type", "GridLayoutGroup"},
                                         {"cellSize", {200, 260}},
                                         {"spacing", {16, 16}},
                                         {"constraint", "FixedColumnCount"},
                                         {"constraintCount", 4}},
                                    json{{"type", "ContentSizeFitter"}, {"verticalFit", "PreferredSize"}}})},
        {"children", json::array()}};
    for (int i = 0; i < slots; ++i) {
        // A slot adds six objects, itself and its five children; the root, viewport and content
        // make up the other three.
        content["children"].push_back(Slot(i));
    }
    // The scroll view refers to its parts by name path from the root, so these strings have to
    // match the names given to the Viewport and Content nodes.
    return json{
        {"name", "UILobbyCard"},
        {"rect", {{"stretch", true}}},
        {"components", json::array({json{{"type", "ScrollRect"},
                                         {"content", "Viewport/Content"},
                                         {"viewport", "Viewport"},
                                         {"horizontal", false}}})},
        {"children",
         json::array({json{{"name", "Viewport"},
                           {"rect", {{"stretch", true}}},
                           {"components", json::array({json{{"type", "Image"}}, json{{"type", "Mask"}}})},
                           {"children", json::array({content})}}})}};
}

// Throws with the parser's message on failure, because the callers use the template at once
// without a null check.
std::shared_ptr<Template> Parsed(int slots) {
    std::string error;
    auto t = Template::Parse(CardList(slots), "bench", "UILobbyCard", &error);
    if (!t) {
        throw std::runtime_error(error);
    }
    return t;
}

void BM_ParseTemplate(benchmark::State& state) {
    // Built once before the loop, so that making the JSON does not count as parsing it.
    nlohmann::json json = CardList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(Template::Parse(json, "bench", "UILobbyCard", &error));
    }
    // Gives 99 objects for 16 slots, 603 for 100 and 2403 for 400.
    state.counters["objects"] = static_cast<double>(3 + 6 * state.range(0));
}
BENCHMARK(BM_ParseTemplate)->Arg(16)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    auto t = Parsed(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GameObject* root = t->Instantiate();
        benchmark::DoNotOptimize(root);
        // The screen is removed with the timer stopped. Left in place, screens would pile up and
        // each build would run in a fuller scene than the last.
        state.PauseTiming();
        GameObject::DestroyAllImmediate();
        state.ResumeTiming();
    }
    state.counters["objects"] = t->objectCount();
    // Objects built over all iterations, divided by the elapsed time: 1000 iterations of the
    // 99-object screen count as 99000.
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(t->objectCount()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InstantiateTemplate)->Arg(16)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// One pointer hit test at the centre of a screen of that many objects: the walk passes every
// slot drawn over the one hit.
void BM_RaycastScreen(benchmark::State& state) {
    auto t = Parsed(static_cast<int>(state.range(0)));
    // One screen serves all iterations, so building it is not timed and it is destroyed only after
    // the loop.
    GameObject* root = t->Instantiate();
    benchmark::DoNotOptimize(root);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventSystem::Raycast({0, 0}));
    }
    GameObject::DestroyAllImmediate();
    state.counters["objects"] = t->objectCount();
}
BENCHMARK(BM_RaycastScreen)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// The largest template the game ships (by object count), built as the game builds it.
void BM_InstantiateLargestShippedTemplate(benchmark::State& state) {
    // Has to come before the search below, which already loads the shipped templates.
    RegisterLobbyUIKinds();
    namespace fs = std::filesystem;
    fs::path prefabs = Application::assetsPath() / "UI" / "Prefab";
    std::string largest;
    // Starts below any possible count, so the first template that loads is taken whatever its
    // size.
    int most = -1;
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // Resources takes a path relative to the assets folder and without extension:
        // UI/Prefab/Name.json becomes UI/Prefab/Name.
        std::string path = fs::relative(entry.path(), Application::assetsPath()).replace_extension().string();
        // A template that does not load is passed over, and on equal counts the one found first
        // stays.
        if (auto t = Resources::Load(path); t && t->objectCount() > most) {
            most = t->objectCount();
            largest = path;
        }
    }
    // Still empty when no JSON file was found or none of them loaded.
    if (largest.empty()) {
        state.SkipWithError("no templates under the assets folder");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Resources::Instantiate(largest, nullptr));
        state.PauseTiming();
        GameObject::DestroyAllImmediate();
        state.ResumeTiming();
    }
    // The choice depends on the assets present, so the label records which template the figures
    // belong to.
    state.SetLabel(largest);
    state.counters["objects"] = most;
}
BENCHMARK(BM_InstantiateLargestShippedTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
