#include "platform/services/LocalNotificationService.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/NotifySendNotifier.h"

LocalNotificationService& LocalNotificationService::Instance() {
    static LocalNotificationService service;
    return service;
}

LocalNotificationService::LocalNotificationService() : m_notifier(std::make_unique<NotifySendNotifier>()) {
    Engine::Instance().AddStage(Engine::Stage::Events, [this] { Update(); });
}

void LocalNotificationService::SetClock(Clock clock) {
    m_clock = std::move(clock);
}

void LocalNotificationService::SetNotifier(std::unique_ptr<DesktopNotifier> notifier) {
    m_notifier = notifier ? std::move(notifier) : std::make_unique<NotifySendNotifier>();
}

void LocalNotificationService::Schedule(LocalNotification notification) {
    if (!m_clock) {
        Log::Warning("LocalNotification: no clock is set; \"" + notification.title + "\" waits until one is");
    }
    m_scheduled.push_back(std::move(notification));
}

void LocalNotificationService::ClearScheduled() {
    m_scheduled.clear();
}

void LocalNotificationService::Update() {
    m_notifier->Poll();
    if (m_scheduled.empty() || !m_clock) {
        return;
    }
    const int64_t now = m_clock();
    auto firstDue = std::stable_partition(m_scheduled.begin(), m_scheduled.end(),
                                          [now](const LocalNotification& n) { return n.fireTime > now; });
    if (firstDue == m_scheduled.end()) {
        return;
    }
    std::vector<LocalNotification> due(std::make_move_iterator(firstDue),
                                       std::make_move_iterator(m_scheduled.end()));
    m_scheduled.erase(firstDue, m_scheduled.end());
    std::stable_sort(due.begin(), due.end(), [](const LocalNotification& a, const LocalNotification& b) {
        return a.fireTime < b.fireTime;
    });
    for (const LocalNotification& n : due) {
        m_notifier->Show(n);
    }
}
