#pragma once

#include "platform/engine/Component.h"

class GameObject;

// The busy overlay shown while the game waits for the network. Outside the title it spins and
// gives the wait up after 15 seconds of real time by restarting the game.
class UIBlockNetwork : public Component {
public:
    static constexpr float kWatchdogSeconds = 15.0f;

    void Awake() override;
    void OnEnable() override;

private:
    Routine Watchdog();

    GameObject* m_goRotation = nullptr;
};
