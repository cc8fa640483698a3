#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "platform/services/DesktopNotifier.h"

// Shows notifications through the desktop's notification service by running notify-send (package
// libnotify-bin) with an argument vector; without it, each notification becomes a log line.
class NotifySendNotifier : public DesktopNotifier {
public:
    NotifySendNotifier();

    void Show(const LocalNotification& notification) override;
    // Reaps finished notify-send runs and logs those that failed.
    void Poll() override;

    // The arguments of one notify-send run, program name first.
    static std::vector<std::string> Arguments(const LocalNotification& notification, const std::string& icon);

    // A file under the assets folder "Notification/{name}.png" when there is one, else the name as a
    // theme icon; empty for a name that is no plain identifier.
    static std::string ResolveIcon(const std::string& name);

private:
    struct Run {
        pid_t pid;
        std::string title;
    };

    std::string m_program;
    std::vector<Run> m_runs;
    bool m_toldMissing = false;
};
