#pragma once

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"

// The spine of the game: the start-up order, the per-frame tick of the plain managers, the
// switching between the title, lobby and battle screens, and the restart path.
class GameManager : public SingletonT<GameManager> {
public:
    // Sets up every manager in order and goes to the title. Stops early when a step could not
    // complete (it has then asked the application to quit with the reason logged).
    void Init();
    void OnUpdate();

    void ChangeGameScene(GAME_SCENE scene);
    GAME_SCENE GetGameScene() const { return m_eGameScene; }

    // Back to the title after an unrecoverable failure; with a popup, only once the player has
    // pressed OK (so the code can be read).
    void ReStart(RESTART_TYPE code, bool showPopup);

private:
    friend class SingletonT<GameManager>;
    GameManager() = default;
    void RestartToTitle();

    GAME_SCENE m_eGameScene = GAME_SCENE::NONE;
};
