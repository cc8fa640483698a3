/*
 * Loads templates from JSON files and sprites from SVG files by asset path, and caches both under
 * that path. Parsing a template gets its includes through IncludeTemplate, which calls Load again,
 * while Reading holds the stack of paths being parsed. Templates are shared and can be dropped
 * from the cache; sprites are handed out as raw pointers and stay in it. A failed load is logged,
 * returns null and is not cached, so the next call tries the file again.
 */
#include "platform/ui/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Template.h"

namespace {

std::unordered_map<std::string, std::shared_ptr<const Template>>& Templates() {
    static std::unordered_map<std::string, std::shared_ptr<const Template>> templates;
    return templates;
}

// The templates being read, outermost first: one that includes one of them would never end.
std::vector<std::string>& Reading() {
    static std::vector<std::string> reading;
    return reading;
}

std::shared_ptr<const Template> IncludeTemplate(const std::string& path, std::string* error) {
    const auto& reading = Reading();
    // Must come before Load: a template still being parsed is not in the cache yet, so Load would
    // read it again without end. If a includes b and b includes a, the chain reads "a -> b -> a".
    if (std::find(reading.begin(), reading.end(), path) != reading.end()) {
        std::string chain;
        for (const std::string& p : reading) {
            chain += p + " -> ";
        }
        *error = "includes itself (" + chain + path + ")";
        return nullptr;
    }
    auto included = Resources::Load(path);
    if (!included) {
        *error = "cannot be loaded (the error above says why)";
    }
    return included;
}

std::map<std::string, std::unique_ptr<Sprite>>& Sprites() {
    static std::map<std::string, std::unique_ptr<Sprite>> sprites;
    return sprites;
}

}  // namespace

std::shared_ptr<const Template> Resources::Load(const std::string& path) {
    auto& cache = Templates();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    auto asset = Application::AssetFile(path, ".json");
    if (!asset) {
        Log::Error("Resources: refused the template path \"" + path +
                   "\": it must stay inside the assets folder");
        return nullptr;
    }
    const std::filesystem::path& file = *asset;
    std::string source = path + ".json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Resources: no template \"" + path + "\" (" + file.string() + " cannot be read)");
        return nullptr;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Template " + source + ": not valid JSON: " + e.what());
        return nullptr;
    }
    std::string error;
    // The path must be on the stack while Parse runs, since includes are checked against it, and
    // must come off before the failure return below.
    Reading().push_back(path);
    auto parsed = Template::Parse(json, source, file.stem().string(), &error, IncludeTemplate);
    Reading().pop_back();
    if (!parsed) {
        Log::Error("Template " + source + ": " + error);
        return nullptr;
    }
    cache[path] = parsed;
    return parsed;
}

GameObject* Resources::Instantiate(const std::string& path, GameObject* parent) {
    auto t = Load(path);
    return t ? t->Instantiate(parent) : nullptr;
}

const Sprite* Resources::LoadSprite(const std::string& path) {
    auto& sprites = Sprites();
    if (auto it = sprites.find(path); it != sprites.end()) {
        return it->second.get();
    }
    auto asset = Application::AssetFile(path, ".svg");
    if (!asset) {
        Log::Error("Resources: refused the sprite path \"" + path +
                   "\": it must stay inside the assets folder");
        return nullptr;
    }
    const std::filesystem::path& file = *asset;
    // With an error code, a failing file check gives false and does not throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("Resources: no sprite \"" + path + "\" (" + file.string() + " is not a file)");
        return nullptr;
    }
    std::filesystem::path relative(path);
    // The sprite gets its folder's name and its own: "ui/icons/gold" gives "icons" and "gold".
    auto sprite = std::make_unique<Sprite>(relative.parent_path().filename().string(),
                                           relative.filename().string(), file);
    // Taken before the move empties the unique_ptr; the sprite itself stays where it is on the
    // heap.
    const Sprite* result = sprite.get();
    sprites.emplace(path, std::move(sprite));
    return result;
}

void Resources::UnloadUnusedAssets() {
    // A count of 1 means that only the cache still holds the template.
    std::erase_if(Templates(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

void Resources::Clear() {
    // Templates held elsewhere live on, and the next Load reads the file anew. Sprites are left
    // alone, because callers hold plain pointers to them.
    Templates().clear();
}
