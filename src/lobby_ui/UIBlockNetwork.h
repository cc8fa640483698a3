#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class GameObject;

// The busy overlay shown while the game waits for the network. Outside the title it spins and
// gives the wait up after 15 seconds of real time by restarting the game.
class UIBlockNetwork : public Component, public IShowcase {
public:
    static constexpr float kWatchdogSeconds = 15.0f;

    void Awake() override;
    void OnEnable() override;
    // The spinning overlay as the lobby shows it, watchdog and all.
    void Showcase() override;

private:
    // Spins and starts the watchdog, or only blocks.
    void Begin(bool spin);
    Routine Watchdog();

    GameObject* m_goRotation = nullptr;
};
