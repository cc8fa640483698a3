/*
 * Drives the golden key reminder from the user data to the desktop, with both clocks and the
 * desktop replaced. Setting the key count makes the reminder be computed on the game clock and
 * placed on the device's clock in LocalNotificationService; once frames run past its moment, the
 * notifier receives it. The fixture's clocks read its own fields, so a case moves time by changing
 * m_now or m_deviceAhead. The last two tests stand outside the fixture and check the icon lookup
 * and the argument list for notify-send.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "account/UserManager.h"
#include "frame/NotifyManager.h"
#include "frame/UtilityClass.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/NotifySendNotifier.h"

namespace {

// Records what would have reached the desktop.
class FakeNotifier : public DesktopNotifier {
public:
    // The list belongs to the fixture and has to outlive this notifier, which the service owns.
    explicit FakeNotifier(std::vector<LocalNotification>* shown) : m_shown(shown) {}
    void Show(const LocalNotification& n) override { m_shown->push_back(n); }

private:
    std::vector<LocalNotification>* m_shown;
};

// The user's golden keys as a game action sets them: the key time, then the count, whose set
// reschedules the reminder.
void SetKeys(int32_t keys, int64_t keyTime) {
    UserData& user = UserManager::Instance().GetUserData();
    // The time has to be in place before the count: the other way round, the reminder would be
    // computed from the previous key time.
    user.m_nGoldenKeyTime = keyTime;
    user.m_nGoldenKey = keys;
}

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies at that date, so the
    // hour given is the hour the local clock shows.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// The game clock stands where a case puts it and the device's clock reads the same unless a case
// sets it apart; the desktop is a fake.
class NotifyManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SetNow(LocalTime(2026, 5, 12, 12, 0, 0));
        UtilityClass::SetClockSource([this] { return m_now; });
        // The device's clock is derived from the game clock at each reading, so SetNow moves both,
        // and a change of m_deviceAhead takes effect without setting the clock again.
        LocalNotificationService::Instance().SetClock(
            [this] { return UtilityClass::GetServerTimeSecond() + m_deviceAhead; });
        LocalNotificationService::Instance().SetNotifier(std::make_unique<FakeNotifier>(&m_shown));
        LocalNotificationService::Instance().ClearScheduled();
    }
    // The clocks capture this fixture and the notifier points at m_shown, so all of them are taken
    // out of the singletons before the fixture is destroyed.
    void TearDown() override {
        LocalNotificationService::Instance().ClearScheduled();
        LocalNotificationService::Instance().SetNotifier(nullptr);
        LocalNotificationService::Instance().SetClock(nullptr);
        UtilityClass::SetClockSource(nullptr);
        EngineFixture::TearDown();
    }
    void SetNow(std::chrono::system_clock::time_point now) { m_now = now; }
    // The game clock's reading at `t`; the clock is left there.
    int64_t GameSeconds(std::chrono::system_clock::time_point t) {
        SetNow(t);
        return UtilityClass::GetServerTimeSecond();
    }
    // The one scheduled reminder's moment; -1 when none is scheduled.
    int64_t Scheduled() const {
        const auto& list = LocalNotificationService::Instance().scheduled();
        // At most one entry may exist: a second one would mean that a new reminder was added
        // beside the old one. The check doesn't stop the test, and the first entry is still
        // returned.
        EXPECT_LE(list.size(), 1u);
        return list.empty() ? -1 : list.front().fireTime;
    }

    std::chrono::system_clock::time_point m_now;
    // Seconds the device's clock reads ahead of the game clock.
    int64_t m_deviceAhead = 0;
    std::vector<LocalNotification> m_shown;
};

TEST_F(NotifyManagerTest, TheReminderAvoidsTheNight) {
    // Four keys of five, the last one counted 600 s ago: the keys are full in 3001 s, the reminder
    // 2 s after, so "now" is set 3003 s before the moment each case names.
    const struct {
        const char* due;
        int hour, minute, second;
        int dayShift, expectedHour, expectedMinute, expectedSecond;
    } cases[] = {
        {"23:30 moves to 10:00 of the next day", 23, 30, 0, 1, 10, 0, 0},
        {"22:00 moves to 10:00 of the next day", 22, 0, 0, 1, 10, 0, 0},
        {"21:59:59 stays", 21, 59, 59, 0, 21, 59, 59},
        {"09:59 moves to 10:00 of the same day", 9, 59, 0, 0, 10, 0, 0},
        {"00:00 moves to 10:00 of the same day", 0, 0, 0, 0, 10, 0, 0},
        {"10:00 stays", 10, 0, 0, 0, 10, 0, 0},
        {"10:30 stays", 10, 30, 0, 0, 10, 30, 0},
        {"12:50:03 stays", 12, 50, 3, 0, 12, 50, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.due);
        const auto due = LocalTime(2026, 5, 12, c.hour, c.minute, c.second);
        const auto expected =
            LocalTime(2026, 5, 12 + c.dayShift, c.expectedHour, c.expectedMinute, c.expectedSecond);
        // GameSeconds moves the clock, so the expected moment has to be converted first and "now"
        // last; SetKeys then runs with the clock 3003 s before the due moment. For 23:30:00 that
        // is 22:39:57, and the reminder lands at 10:00 on the 13th.
        const int64_t expectedSeconds = GameSeconds(expected);
        const int64_t now = GameSeconds(due - std::chrono::seconds(3003));
        SetKeys(4, now - 600);
        EXPECT_EQ(Scheduled(), expectedSeconds);
    }
}

TEST_F(NotifyManagerTest, TheReminderComesWhenTheLastKeyIsDue) {
    const int64_t now = UtilityClass::GetServerTimeSecond();  // 12:00
    // The figures follow one pattern: the next key takes 3600 s less the time already counted,
    // plus 1 s, and at most 3600 s; each further missing key adds 3600 s, and the reminder comes 2
    // s later. With 3 keys and 2600 s counted that is 1001 + 3600 + 2 = 4603 s. With 3601 s
    // counted the wait for the next key is 0 and nothing is scheduled. The longest wait ends at
    // 17:00:02, so the night rule doesn't touch these cases.
    const struct {
        const char* name;
        int32_t keys;
        int64_t keyTime;
        int64_t expected;  // seconds after now; -1 for no reminder
    } cases[] = {
        {"4 keys, last 600 s ago", 4, now - 600, 3003},
        {"4 keys, last just now", 4, now, 3600 + 2},
        {"a key time in the future still waits at most one key", 4, now + 5000, 3600 + 2},
        {"no keys: five keys to wait for", 0, now, 5 * 3600 + 2},
        {"3 keys, the next in 1001 s", 3, now - 2600, 1001 + 3600 + 2},
        {"4 keys, a refill already overdue", 4, now - 3601, -1},
        {"full", 5, now, -1},
        {"more than full", 6, now, -1},
    };
    // The cases share one service, so a case that expects -1 also shows that the reminder of the
    // case before it was removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeys(c.keys, c.keyTime);
        EXPECT_EQ(Scheduled(), c.expected < 0 ? -1 : now + c.expected);
    }
}

// The keys fill on the game clock; the reminder is placed, and kept out of the night, on the device's.
TEST_F(NotifyManagerTest, TheDeviceClockPlacesTheReminder) {
    // The reminder is due 3003 s, or 50 min 3 s, after the game's 12:00. A device 9.5 h ahead
    // reads 21:30 at that time, so the due moment is 22:20:03 there and falls into the night,
    // though it is 12:50:03 on the game clock.
    const struct {
        const char* name;
        int64_t deviceAhead;
        int64_t expected;  // on the device's clock, seconds after the device's 00:00 of today
    } cases[] = {
        {"the same clocks: 12:50:03", 0, 12 * 3600 + 50 * 60 + 3},
        {"device 9.5 h ahead: 22:20:03 on the device moves to its 10:00 of the next day", 9 * 3600 + 1800,
         24 * 3600 + 10 * 3600},
        {"device 3 h behind: 09:50:03 on the device moves to its 10:00", -3 * 3600, 10 * 3600},
        {"device 5 min ahead: 12:55:03", 300, 12 * 3600 + 55 * 60 + 3},
    };
    const int64_t gameNow = UtilityClass::GetServerTimeSecond();  // 12:00
    // The fixture starts at 12:00, so twelve hours back is midnight. No offset in the table
    // carries the device's "now" into another day, so the same midnight serves as the base for
    // each case.
    const int64_t midnight = gameNow - 12 * 3600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_deviceAhead = c.deviceAhead;
        SetKeys(4, gameNow - 600);
        EXPECT_EQ(Scheduled(), midnight + c.expected);
    }
}

TEST_F(NotifyManagerTest, WithoutATestClockTheServiceReadsTheDevicesLocalTime) {
    LocalNotificationService& service = LocalNotificationService::Instance();
    // Both clock sources set by the fixture are removed, so the service and the game clock read
    // real time. The device reading is bracketed by two game readings because a second may pass
    // between the calls.
    service.SetClock(nullptr);
    UtilityClass::SetClockSource(nullptr);
    const int64_t before = UtilityClass::GetServerTimeSecond();
    const int64_t device = service.Now();
    const int64_t after = UtilityClass::GetServerTimeSecond();
    EXPECT_GE(device, before);
    EXPECT_LE(device, after);
}

TEST_F(NotifyManagerTest, EachCallReplacesTheReminderAndItIsShownOnceWhenDue) {
    const int64_t now = UtilityClass::GetServerTimeSecond();
    SetKeys(2, now);
    SetKeys(4, now - 600);
    ASSERT_EQ(LocalNotificationService::Instance().scheduled().size(), 1u);
    // This refers to the entry inside the service's list, so it must not be used once the frames
    // below have shown the reminder and emptied the list.
    const LocalNotification& reminder = LocalNotificationService::Instance().scheduled().front();
    EXPECT_EQ(reminder.fireTime, now + 3003);
    EXPECT_EQ(reminder.largeIcon, "icon_1");
    EXPECT_EQ(reminder.data, "from notification");

    // One second short of the 3003 s; the next step of 1 s reaches the moment exactly, which
    // already counts as due.
    SetNow(m_now + std::chrono::seconds(3002));
    Frames(1);
    EXPECT_TRUE(m_shown.empty()) << "not before its moment";
    SetNow(m_now + std::chrono::seconds(1));
    // Three frames run past the due moment, yet one notification is expected: showing it also
    // takes it off the schedule.
    Frames(3);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].data, "from notification");
    EXPECT_TRUE(LocalNotificationService::Instance().scheduled().empty());

    SetKeys(4, UtilityClass::GetServerTimeSecond());
    SetKeys(5, UtilityClass::GetServerTimeSecond());
    // Thirty hours are long enough to reach the reminder even if it had been moved to the next
    // morning, so a leftover one would show up here.
    SetNow(m_now + std::chrono::hours(30));
    Frames(1);
    EXPECT_EQ(m_shown.size(), 1u) << "full keys cleared the reminder scheduled before";
}

TEST_F(NotifyManagerTest, DueNotificationsAreShownInTheOrderTheyFallDue) {
    const int64_t now = UtilityClass::GetServerTimeSecond();
    LocalNotificationService& service = LocalNotificationService::Instance();
    // Scheduled out of order on purpose, with both moments passed before a single Update, so the
    // order shown can only come from the fire times.
    service.Schedule({"later", "", "", "", now + 20});
    service.Schedule({"sooner", "", "", "", now + 10});
    service.Schedule({"tomorrow", "", "", "", now + 86400});
    SetNow(m_now + std::chrono::seconds(30));
    service.Update();
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0].title, "sooner");
    EXPECT_EQ(m_shown[1].title, "later");
    ASSERT_EQ(service.scheduled().size(), 1u);
    EXPECT_EQ(service.scheduled().front().title, "tomorrow");
}

TEST(NotifySendIcon, TheReminderIconIsAShippedPicture) {
    // No fixture here, so the real clock is read. With no keys there are several hours left to
    // wait, which means a reminder is scheduled at whatever time the test runs.
    SetKeys(0, UtilityClass::GetServerTimeSecond());
    ASSERT_EQ(LocalNotificationService::Instance().scheduled().size(), 1u);
    // The name is copied because ClearScheduled removes the entry it comes from; clearing keeps
    // the reminder from reaching later tests.
    const std::string name = LocalNotificationService::Instance().scheduled().front().largeIcon;
    LocalNotificationService::Instance().ClearScheduled();
    const std::filesystem::path icon = NotifySendNotifier::ResolveIcon(name);
    EXPECT_TRUE(icon.is_absolute()) << icon;
    EXPECT_TRUE(std::filesystem::is_regular_file(icon)) << icon;
    EXPECT_EQ(NotifySendNotifier::ResolveIcon("no_such_icon"), "no_such_icon")
        << "left to the desktop's theme";
    // A name that leads out of the icon folder resolves to an empty string, and with an empty icon
    // Arguments leaves out the --icon option.
    EXPECT_EQ(NotifySendNotifier::ResolveIcon("../icon_1"), "");
}

// The title and the body come after "--", which ends the options, so a text that starts with a
// dash is still taken as text. The icon comes from the second parameter and not from largeIcon:
// the second call keeps largeIcon set and still gets no --icon. Empty data drops the hint in the
// same way.
TEST(NotifySendArguments, TextsNeverBecomeOptions) {
    LocalNotification n{"-u critical", "--icon=/etc/passwd", "icon_1", "from notification", 0};
    const std::vector<std::string> expected = {
        "notify-send",
        "--app-name=Spark Duel",
        "--icon=icon_1",
        "--hint=string:x-sparkduel-data:from notification",
        "--",
        "-u critical",
        "--icon=/etc/passwd",
    };
    EXPECT_EQ(NotifySendNotifier::Arguments(n, "icon_1"), expected);
    n.data.clear();
    const std::vector<std::string> bare = {"notify-send", "--app-name=Spark Duel", "--", "-u critical",
                                           "--icon=/etc/passwd"};
    EXPECT_EQ(NotifySendNotifier::Arguments(n, ""), bare);
}

}  // namespace
