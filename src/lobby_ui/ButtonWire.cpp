/*
 * Looks a button up by path and registers the action for its clicks; without a button the action
 * is dropped.
 */
#include "lobby_ui/ButtonWire.h"

#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"

void WireButton(GameObject* root, const std::string& path, std::function<void()> action) {
    if (auto* button = FindChecked<Button>(root, path)) {
        button->onClick.AddListener(std::move(action));
    }
}
