#pragma once

#include "frame/SingletonT.h"

// The signed-in user's state. Start-up, frame and restart entry points.
class UserManager : public SingletonT<UserManager> {
public:
    void Init();
    void Reset();
    void OnUpdate();

private:
    friend class SingletonT<UserManager>;
    UserManager() = default;
};
