// What an operator types into the automation channel: the input is split into lines, each handed to
// the channel as its reader hands them, and frames run until every line is answered (at most
// kFrames; the channel answers what is left when it goes). The UI root is a small screen with a
// button, a toggle, an input field, a hidden panel and a covered button. Beyond the sanitizers the
// target checks the channel's promise: one answer a line, each one JSON object on one line.
//
// Lines that name the screenshot command are left out: they would write files wherever they say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThread.h"
#include "platform/ui/Automation.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Template.h"

namespace {

constexpr int kFrames = 120;

const char* kScreen = R"({
  "name": "UIRoot", "rect": {"size": [1080, 1920]},
  "children": [
    {"name": "UIParent", "rect": {"stretch": true}, "children": [
      {"name": "UITitle", "rect": {"stretch": true}, "children": [
        {"name": "BtnGuest", "rect": {"position": [0, -300], "size": [400, 150]},
         "components": [{"type": "Image"}, {"type": "Button"}],
         "children": [{"name": "Text", "components": [{"type": "Text", "text": "Guest"}]}]},
        {"name": "Name", "rect": {"position": [0, 100], "size": [600, 100]},
         "components": [{"type": "Image"}, {"type": "InputField", "characterLimit": 12, "textComponent": "Text"}],
         "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
        {"name": "Sound", "rect": {"position": [0, 400], "size": [100, 100]},
         "components": [{"type": "Image"}, {"type": "Toggle", "isOn": true}]},
        {"name": "Hidden", "active": false, "children": [{"name": "Btn", "components": [{"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Under", "rect": {"position": [0, 700]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Cover", "rect": {"position": [0, 700]}, "components": [{"type": "Image"}]},
        {"name": "Far", "rect": {"position": [5000, 0]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
    {"name": "PopupParent", "rect": {"stretch": true}}]
})";

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "automation_line: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<Template> screen = [] {
        fuzz::Quiet();
        MainThread::Bind();
        std::string error;
        auto parsed = Template::Parse(nlohmann::json::parse(kScreen), "UIRoot.json", "UIRoot", &error);
        if (!parsed) {
            Broken("the screen does not parse: " + error);
        }
        return parsed;
    }();

    GameObject* root = screen->Instantiate();
    // Stands in for the window, which forgets the frame's keys and typing at its start.
    const int window = Engine::Instance().AddStage(Engine::Stage::Events, [] { Input::BeginFrame(); });
    size_t lines = 0;
    size_t answers = 0;
    {
        Automation channel([&answers](const std::string& answer) {
            ++answers;
            const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
            if (answer.find('\n') != std::string::npos || !parsed.is_object() || !parsed.contains("ok")) {
                Broken("an answer is not one JSON object on one line: " + answer);
            }
        });
        channel.SetUiRoot([root] { return root; });
        channel.SetGameState({[] { return std::string("TITLE"); },
                              [] { return std::string("NONE"); },
                              {"NONE", "TITLE", "LOBBY", "BATTLE"},
                              [] { return static_cast<GameObject*>(nullptr); },
                              [] { return std::string(); },
                              [] { return 0; }});
        channel.Install();

        const std::string_view text(reinterpret_cast<const char*>(data), size);
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (line.find("screenshot") != std::string_view::npos) {
                continue;
            }
            channel.Submit(std::string(line));
            ++lines;
        }
        channel.InputClosed();
        for (int frame = 0; frame < kFrames && answers < lines; ++frame) {
            Engine::Instance().RunFrame(1.0 / 4);
        }
    }
    if (answers != lines) {
        Broken(std::to_string(lines) + " lines got " + std::to_string(answers) + " answers");
    }
    Engine::Instance().RemoveStage(window);
    GameObject::DestroyAllImmediate();
    EventSystem::Instance().Reset();
    Input::Reset();
    Application::ClearQuit();
    return 0;
}
