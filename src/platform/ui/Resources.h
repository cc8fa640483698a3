#pragma once

#include <memory>
#include <string>

class GameObject;
class Sprite;
class Template;

// Run-time files loaded by path under the assets folder (Application::assetsPath()), kept once
// loaded. Failures are logged with the path and the file and give nothing.
class Resources {
public:
    // "UI/Prefab/Popup/UIPopupConfirm" reads <assets>/UI/Prefab/Popup/UIPopupConfirm.json.
    static std::shared_ptr<const Template> Load(const std::string& path);
    // Loads and instantiates under `parent`; nullptr when the template cannot be had.
    static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
    // "Atlas/UI/Ingame/Lobby/Btn_Yellow" names <assets>/Atlas/UI/Ingame/Lobby/Btn_Yellow.svg. The
    // sprite lives as long as the process; the same path gives the same sprite.
    static const Sprite* LoadSprite(const std::string& path);
    // Forgets the templates that nothing else holds.
    static void UnloadUnusedAssets();
    // Forgets every cached template (tests; a changed assets folder).
    static void Clear();
};
