#pragma once

#include <cstdint>
#include <string>

// One local notification: what the desktop shows and when it falls due.
struct LocalNotification {
    std::string title;
    std::string body;
    // Icon name; the desktop notifier resolves it to a file or a theme icon.
    std::string largeIcon;
    // Text carried with the notification for the game to recognise it.
    std::string data;
    // Due moment on the service's clock (the device's): whole seconds since 0001-01-01 00:00:00, local
    // time.
    int64_t fireTime = 0;
};
