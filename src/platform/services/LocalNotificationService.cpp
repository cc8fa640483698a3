/*
 * Holds notifications in memory and hands those whose moment has come to the notifier. The
 * engine's event stage, registered in the constructor, drives Update. The clock and notifier can
 * be swapped but must not be null, since Update uses them unchecked.
 */
#include "platform/services/LocalNotificationService.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/services/NotifySendNotifier.h"

LocalNotificationService& LocalNotificationService::Instance() {
    static LocalNotificationService service;
    return service;
}

LocalNotificationService::LocalNotificationService()
    : m_clock(&DeviceNow), m_notifier(std::make_unique<NotifySendNotifier>()) {
    Engine::Instance().AddStage(Engine::Stage::Events, [this] { Update(); });
}

int64_t LocalNotificationService::DeviceNow() {
    const auto secs =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const auto t = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Seconds between 0001-01-01 and 1970-01-01 in the proleptic Gregorian calendar.
    constexpr int64_t kEpochFromYearOne = 62135596800LL;
    // At Unix time 0 in a zone one hour ahead, this gives 0 + 3600 + 62135596800 = 62135600400.
    return static_cast<int64_t>(secs) + tm.tm_gmtoff + kEpochFromYearOne;
}

void LocalNotificationService::SetClock(Clock clock) {
    m_clock = clock ? std::move(clock) : Clock(&DeviceNow);
}

void LocalNotificationService::SetNotifier(std::unique_ptr<DesktopNotifier> notifier) {
    m_notifier = notifier ? std::move(notifier) : std::make_unique<NotifySendNotifier>();
}

void LocalNotificationService::Schedule(LocalNotification notification) {
    m_scheduled.push_back(std::move(notification));
}

void LocalNotificationService::ClearScheduled() {
    m_scheduled.clear();
}

void LocalNotificationService::Update() {
    // Comes before the early return, so that earlier notifications are followed up even when
    // nothing is scheduled.
    m_notifier->Poll();
    if (m_scheduled.empty()) {
        return;
    }
    const int64_t now = m_clock();
    // Moves the due ones to the back. At 100, the times 90, 110, 100 become 110 | 90, 100.
    auto firstDue = std::stable_partition(m_scheduled.begin(), m_scheduled.end(),
                                          [now](const LocalNotification& n) { return n.fireTime > now; });
    if (firstDue == m_scheduled.end()) {
        return;
    }
    std::vector<LocalNotification> due(std::make_move_iterator(firstDue),
                                       std::make_move_iterator(m_scheduled.end()));
    // Removed before anything is shown, so Show could change the schedule without disturbing the
    // loop below.
    m_scheduled.erase(firstDue, m_scheduled.end());
    std::stable_sort(due.begin(), due.end(), [](const LocalNotification& a, const LocalNotification& b) {
        return a.fireTime < b.fireTime;
    });
    for (const LocalNotification& n : due) {
        m_notifier->Show(n);
    }
}
