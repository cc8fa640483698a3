#pragma once

#include "platform/services/LocalNotification.h"

// Puts a notification on the desktop now. The local-notification service owns one.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Hands the notification to the desktop; failures are logged by the notifier.
    virtual void Show(const LocalNotification& notification) = 0;
    // Called once a frame, to collect the outcome of earlier deliveries.
    virtual void Poll() {}
};
