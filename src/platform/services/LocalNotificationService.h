#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotification.h"

// Keeps the scheduled local notifications and shows each on the desktop when it falls due while
// the game runs. Due moments are read on the device's own clock, as a phone's notification service
// does; the game clock may come from elsewhere. Main thread only.
class LocalNotificationService {
public:
    // Whole seconds since 0001-01-01 00:00:00, local time.
    using Clock = std::function<int64_t()>;

    static LocalNotificationService& Instance();
    LocalNotificationService(const LocalNotificationService&) = delete;
    LocalNotificationService& operator=(const LocalNotificationService&) = delete;

    // The device's local time now.
    static int64_t DeviceNow();
    // Replaces the clock (tests); null puts back DeviceNow.
    void SetClock(Clock clock);
    int64_t Now() const { return m_clock(); }
    // Replaces the desktop notifier; null puts back the one that runs notify-send.
    void SetNotifier(std::unique_ptr<DesktopNotifier> notifier);

    void Schedule(LocalNotification notification);
    // Removes every scheduled notification that has not been shown.
    void ClearScheduled();
    const std::vector<LocalNotification>& scheduled() const { return m_scheduled; }

    // Shows the notifications that are due, in the order they fall due; the frame loop calls it.
    void Update();

private:
    LocalNotificationService();

    Clock m_clock;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::vector<LocalNotification> m_scheduled;
};
