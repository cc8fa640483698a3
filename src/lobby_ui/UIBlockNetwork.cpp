#include "lobby_ui/UIBlockNetwork.h"

#include "frame/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/FindChecked.h"

void UIBlockNetwork::Awake() {
    m_goRotation = FindChecked(gameObject(), "imgRotation");
}

void UIBlockNetwork::OnEnable() {
    // The title waits on sign-in itself, so there the overlay only blocks.
    Begin(GameManager::Instance().GetGameScene() != GAME_SCENE::TITLE);
}

void UIBlockNetwork::Begin(bool spin) {
    StopAllCoroutines();
    if (m_goRotation != nullptr) {
        m_goRotation->SetActive(spin);
    }
    if (spin) {
        // Closing the overlay deactivates it, which stops the watchdog.
        StartCoroutine(Watchdog());
    }
}

Routine UIBlockNetwork::Watchdog() {
    co_await WaitForSecondsRealtime(kWatchdogSeconds);
    Log::Error("UIBlockNetwork: no answer from the network for 15 seconds; restarting");
    GameManager::Instance().ReStart(RESTART_TYPE::NONE, true);
}

void UIBlockNetwork::Showcase() {
    Begin(true);
}
