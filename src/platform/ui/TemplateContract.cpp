/*
 * Checks templates by really building them and collecting the errors logged meanwhile. CheckFolder
 * lists the JSON files below an asset folder and passes each path to CheckTemplate, which loads
 * and instantiates it, attaches the controller registered under the file's base name and runs one
 * engine frame. An empty result means that no error was logged. ControllersWithoutTemplate builds
 * nothing: it compares base names with the registry.
 */
#include "platform/ui/TemplateContract.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/MissingElementError.h"
#include "platform/ui/Resources.h"
#include "platform/ui/StrictMode.h"
#include "platform/ui/Template.h"

namespace fs = std::filesystem;

std::vector<std::string> TemplateContract::TemplatePaths(const std::string& folder) {
    fs::path root = Application::assetsPath() / folder;
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            // Folder "UI/Prefab" with the file Popup/A.json gives "UI/Prefab/Popup/A": the folder
            // is put back in front, the extension dropped and forward slashes used.
            paths.push_back(
                (fs::path(folder) / fs::relative(it->path(), root)).replace_extension().generic_string());
        }
    }
    // Directory iteration has no defined order; sorting keeps the order of the failures the same
    // from run to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<TemplateContract::Failure> TemplateContract::CheckFolder(const std::string& folder) {
    std::vector<Failure> failures;
    for (const std::string& path : TemplatePaths(folder)) {
        auto found = CheckTemplate(path);
        failures.insert(failures.end(), found.begin(), found.end());
    }
    return failures;
}

std::vector<TemplateContract::Failure> TemplateContract::CheckTemplate(const std::string& path) {
    std::vector<Failure> failures;
    // Strict mode and the capture both start before the load, so parse errors count as failures
    // too.
    StrictMode::Scope strict;
    LogCapture log;
    GameObject* root = nullptr;
    try {
        if (auto t = Resources::Load(path)) {
            root = t->Instantiate();
            std::string name = fs::path(path).filename().string();
            if (const auto* attach = ControllerRegistry::Instance().Find(name)) {
                (*attach)(*root);
            }
            // Controllers find their parts when they wake or start.
            Engine::Instance().RunFrame(1.0 / 60.0);
        }
    } catch (const MissingElementError&) {
        // The lookup has logged what is missing; the log lines are the failures.
    }
    if (root) {
        GameObject::Destroy(root);
        // Destruction is flushed before the log is read, so errors logged while the tree goes away
        // are included.
        GameObject::FlushDestroyed();
    }
    for (const std::string& line : log.Messages(LogLevel::Error)) {
        failures.push_back({path, line});
    }
    return failures;
}

std::vector<std::string> TemplateContract::ControllersWithoutTemplate(const std::string& folder) {
    std::set<std::string> names;
    for (const std::string& path : TemplatePaths(folder)) {
        names.insert(fs::path(path).filename().string());
    }
    std::vector<std::string> missing;
    for (const auto& [name, attach] : ControllerRegistry::Instance().all()) {
        if (!names.count(name)) {
            missing.push_back(name);
        }
    }
    return missing;
}
