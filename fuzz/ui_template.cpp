// A UI template file's JSON text, read as Resources reads it; a template that parses is built
// under a canvas object and run for two frames, so its components wake, link and apply their
// settings. The game's own component kinds are registered, as the game does at start.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "lobby_ui/LobbyUIKinds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/ui/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::Quiet();
        MainThread::Bind();
        RegisterLobbyUIKinds();
        return true;
    }();
    (void)ready;
    const nlohmann::json json = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    std::string error;
    auto parsed = Template::Parse(json, "UI/Prefab/Fuzz.json", "Fuzz", &error);
    if (!parsed) {
        return 0;
    }
    parsed->objectCount();
    parsed->Instantiate(GameObject::Create("Canvas"));
    Engine::Instance().RunFrame(1.0 / 60);
    Engine::Instance().RunFrame(1.0 / 60);
    GameObject::DestroyAllImmediate();
    return 0;
}
