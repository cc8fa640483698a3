#pragma once

#include <functional>
#include <string>

class GameObject;

// Connects the button at `path` under `root` to `action`, as screens wire their buttons when they
// are set up; a missing button is reported by the look-up.
void WireButton(GameObject* root, const std::string& path, std::function<void()> action);
