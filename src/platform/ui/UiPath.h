#pragma once

#include <string>
#include <string_view>
#include <vector>

class GameObject;

// Object paths as tests and bots name them, from the UI root down ("UIParent/UITitle/BtnGuest").
// Several objects may share a path (pooled popups of one kind); the one a person sees is the last
// drawn of the active ones, because showing a popup moves it last among its siblings.
class UiPath {
public:
    // Whether the path is a list of names joined by '/', none empty.
    static bool IsWellFormed(std::string_view path);
    // Every live object at `path` under `root`, in drawing order (later ones are drawn over earlier).
    static std::vector<GameObject*> FindAll(GameObject* root, std::string_view path);
    // The last drawn active object at `path`; when none is active, the last drawn one; else nullptr.
    static GameObject* Find(GameObject* root, std::string_view path);
    // Path of `object` below `root`; the scene path when it is not under `root`.
    static std::string Of(const GameObject* root, const GameObject* object);
};
