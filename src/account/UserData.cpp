/*
 * Keeps the user's values within their rules and, when updated, drives the timers and the periodic
 * save. The constructor attaches the rules and then fills in a new user's values through Reset.
 * OnUpdateUserDate compares the stored times with the server clock and asks DBManager for a
 * refresh when one is due; it doesn't move the timers itself.
 */
#include "account/UserData.h"

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/NotifyManager.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {
// Seconds between two checks for changes to save.
constexpr float kSaveInterval = 10.0f;
// Game-clock seconds before a timer the host did not move yet is asked about again.
constexpr int64_t kRefreshAgain = 5;
}  // namespace

UserData::UserData() {
    m_nGold.SetRule([this] { NotNegative(m_nGold, "nGold < 0"); });
    m_nCrystal.SetRule([this] { NotNegative(m_nCrystal, "nCrystal < 0"); });
    m_nGoldenKey.SetRule([this] {
        NotNegative(m_nGoldenKey, "nGoldenKey < 0");
        // With the keys full no timer runs: a time of 0 keeps keyDue false in OnUpdateUserDate.
        if (m_nGoldenKey >= GameDefine::m_nGoldenKeyMax) {
            m_nGoldenKeyTime = 0;
        }
        NotifyManager::Instance().SetNoti();
    });
    m_nRating.SetRule([this] {
        if (m_nRating < 0) {
            m_nRating.Store(0);
        }
        // Compared after the repair above. The highest only follows upwards: a fall from 1200 to
        // 1150 leaves it at 1200.
        if (m_nRating > m_nRatingHighest) {
            m_nRatingHighest = m_nRating.Get();
        }
    });
    m_nWinningStreak.SetRule([this] {
        if (m_nWinningStreak > m_nWinningStreakHighest) {
            m_nWinningStreakHighest = m_nWinningStreak.Get();
        }
    });
    Reset();
}

void UserData::NotNegative(UserProperty<int64_t>& value, const char* warning) {
    if (value < 0) {
        Log::Warning(warning);
        // Store skips the rule, which is what is running here; a plain assignment would enter it
        // again.
        value.Store(0);
    }
}

void UserData::Reset() {
    // The new user's values are valid as they stand: no repair and no reminder.
    m_strUID = std::string();
    m_strNickName = std::string();
    m_nGoldenKey.Store(10);
    m_nGoldenKeyTime = 0;
    m_nGold.Store(1000);
    m_nCrystal.Store(100);
    m_nCharID = 40001;
    m_nCardDeckId = 0;
    m_nWin = 0;
    m_nLose = 0;
    m_nDraw = 0;
    m_nRating.Store(0);
    m_nWinningStreak.Store(0);
    m_nRatingHighest = 0;
    m_nWinningStreakHighest = 0;
    m_nServerTimeDay = UtilityClass::GetServerTimeDay();
    m_nBattleRewardADCount = GameDefine::m_nBattleRewardADCount;
    m_nShopResetADTime = 0;
    m_bTutorial = true;
    m_bUserModify = false;
    m_fSaveTimer = 0.0f;
    m_bRefreshing = false;
    m_nNextRefresh = 0;
}

std::string UserData::GetNickName() const {
    std::string name = m_strNickName.Get();
    return name.empty() ? GameDefine::m_strNoNickname : name;
}

int32_t UserData::m_nWinningRate() const {
    // Draws don't count. Two wins and one loss give 66, as the fraction is cut off, and no decided
    // battle gives 0 instead of dividing by zero.
    const int64_t decided = m_nWin + m_nLose;
    if (decided == 0) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<float>(m_nWin) * 100.0f / static_cast<float>(decided));
}

int32_t UserData::m_nClass() const {
    return UtilityClass::GetClass(m_nRating);
}

void UserData::OnUpdateUserDate() {
    DBManager& db = DBManager::Instance();
    if (db.IsSuperseded()) {
        return;
    }
    // The timers run on the host's clock: when one looks due here, the host is asked, and what it
    // answers is what the screens show.
    const int64_t now = UtilityClass::GetServerTimeSecond();
    const bool keyDue = m_nGoldenKeyTime > 0 && m_nGoldenKeyTime + GameDefine::m_nGoldenKeyAddTime <= now;
    const bool adDue =
        m_nShopResetADTime > 0 && m_nShopResetADTime + GameDefine::m_nShopResetADAddTime <= now;
    const bool dayDue = m_nServerTimeDay < UtilityClass::GetServerTimeDay();
    // One request covers all the timers that are due, and the flag keeps a second from starting
    // while it is under way.
    if ((keyDue || adDue || dayDue) && !m_bRefreshing && now >= m_nNextRefresh) {
        m_bRefreshing = true;
        db.Refresh().Then([this](const CloudOperation&) {
            m_bRefreshing = false;
            // The wait runs from the answer, whatever it says: answered at second 100, the next
            // request can go out at 105.
            m_nNextRefresh = UtilityClass::GetServerTimeSecond() + kRefreshAgain;
        });
    }
    m_fSaveTimer += Time::deltaTime();
    if (m_fSaveTimer >= kSaveInterval) {
        // Starts again from zero, so time beyond the interval is dropped. The save isn't waited
        // for.
        m_fSaveTimer = 0.0f;
        db.SaveUserChoice();
    }
}
