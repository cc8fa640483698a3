#include "frame/NotifyManager.h"

#include <algorithm>
#include <utility>

#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/services/LocalNotificationService.h"
#include "tables/TableManager.h"

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kMorning = 10 * kHour;
constexpr int64_t kLateEvening = 22 * kHour;
// Seconds added to the moment the keys are full, so the reminder never comes before it.
constexpr int64_t kMargin = 2;

}  // namespace

int64_t NotifyManager::GetDeliveryTime(int64_t moment) {
    // Local seconds count from a midnight, so a whole day is a multiple of kDay.
    const int64_t midnight = moment - moment % kDay;
    const int64_t ofDay = moment % kDay;
    if (ofDay >= kLateEvening) {
        return midnight + kDay + kMorning;
    }
    if (ofDay < kMorning) {
        return midnight + kMorning;
    }
    return moment;
}

void NotifyManager::SetNoti() {
    const UserData& user = UserManager::Instance().GetUserData();
    const int64_t nGoldenKey = user.m_nGoldenKey;
    const int64_t nGoldenKeyTime = user.m_nGoldenKeyTime;
    LocalNotificationService& service = LocalNotificationService::Instance();
    service.ClearScheduled();
    if (nGoldenKey >= GameDefine::m_nGoldenKeyMax) {
        return;
    }
    const int64_t now = UtilityClass::GetServerTimeSecond();
    const int64_t keyTime = GameDefine::m_nGoldenKeyAddTime;
    int64_t t = std::min<int64_t>(nGoldenKeyTime + keyTime - now + 1, keyTime);
    t += static_cast<int64_t>(GameDefine::m_nGoldenKeyMax - nGoldenKey - 1) * keyTime;
    if (t <= 0) {
        return;
    }
    LocalNotification reminder;
    reminder.title = TableManager::Instance().GetText(135);
    reminder.body = TableManager::Instance().GetText(136);
    reminder.largeIcon = "icon_1";
    reminder.data = "from notification";
    // The keys fill on the game clock, but the device delivers on its own clock and its own night.
    reminder.fireTime = GetDeliveryTime(service.Now() + t + kMargin);
    service.Schedule(std::move(reminder));
}
