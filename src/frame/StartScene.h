#pragma once

#include "platform/engine/Component.h"

// Entry object of the game's one scene: sets up the frame, starts the managers and ticks them.
class StartScene : public Component {
public:
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
};
