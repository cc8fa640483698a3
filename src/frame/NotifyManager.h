#pragma once

#include <cstdint>

#include "frame/SingletonT.h"

// The game's one local notification: the reminder that the golden keys are full again.
class NotifyManager : public SingletonT<NotifyManager> {
public:
    // Replaces the scheduled reminder after the user's golden-key count was set, from the user's
    // key count and key time (game-clock seconds).
    void SetNoti();

    // The delivery moment of a reminder due at `moment` (local seconds since 0001-01-01): from 22:00
    // to the end of the day it moves to 10:00 of the next day, before 10:00 to 10:00 of the same day.
    static int64_t GetDeliveryTime(int64_t moment);

private:
    friend class SingletonT<NotifyManager>;
    NotifyManager() = default;
};
