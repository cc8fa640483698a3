#pragma once

#include "frame/SingletonT.h"

// The battle. Start-up, frame and restart entry points.
class BattleManager : public SingletonT<BattleManager> {
public:
    void Init();
    void Reset();
    void OnUpdate();

private:
    friend class SingletonT<BattleManager>;
    BattleManager() = default;
};
