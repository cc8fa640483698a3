#include "lobby_ui/UIManager.h"

#include "platform/engine/Log.h"

void UIManager::Init() {}

void UIManager::ChangeGameScene(GAME_SCENE) {}

void UIManager::ShowBlockNetwork(bool show, bool reset) {
    if (reset) {
        m_nBlockNetworkCount = 0;
    } else if (show) {
        ++m_nBlockNetworkCount;
    } else if (m_nBlockNetworkCount > 0) {
        --m_nBlockNetworkCount;
    }
}

// The popup itself comes with the screens; until then the message reaches the log.
void UIManager::ShowPopupOK(const std::string& text, std::function<void()>) {
    Log::Warning("Popup: " + text);
}
