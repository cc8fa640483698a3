#pragma once

#include <cstdint>
#include <string>

#include "account/UserProperty.h"
#include "platform/anticheat/ObscuredString.h"
#include "platform/anticheat/ObscuredValue.h"

// The signed-in user's profile and currencies as the host last answered them, and the periodic
// save of the player's choices. The host's clock moves the timers (golden-key refills, the shop's
// advertisement reset, the daily reset); this asks it when one looks due. Every stored time is in
// game-clock seconds (UtilityClass::GetServerTimeSecond).
class UserData {
public:
    UserData();
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    // The values of a new user; also clears the modified flag and the save timer.
    void Reset();
    // Once a frame while signed in: nothing once another device signed in to the account.
    void OnUpdateUserDate();

    // An empty nickname reads as GameDefine::m_strNoNickname.
    std::string GetNickName() const;
    void SetNickName(const std::string& strNickName) { m_strNickName = strNickName; }

    // win × 100 ÷ (win + lose) in single precision, truncated; 0 without a decided battle.
    int32_t m_nWinningRate() const;
    // The rating class of the rating, 1 to 20.
    int32_t m_nClass() const;

    ObscuredString m_strUID;
    // Negative values are repaired to 0 with a warning.
    UserProperty<int64_t> m_nGold;
    UserProperty<int64_t> m_nCrystal;
    // Repaired to 0 when negative; a full count stops the refill; every set reschedules the
    // golden-key reminder.
    UserProperty<int64_t> m_nGoldenKey;
    // When the running refill period began; 0 when none runs.
    ObscuredLong m_nGoldenKeyTime;
    ObscuredInt m_nCharID;
    ObscuredInt m_nCardDeckId;
    ObscuredLong m_nWin;
    ObscuredLong m_nLose;
    ObscuredLong m_nDraw;
    // Never below 0; raises m_nRatingHighest.
    UserProperty<int32_t> m_nRating;
    // Raises m_nWinningStreakHighest.
    UserProperty<int64_t> m_nWinningStreak;
    ObscuredInt m_nRatingHighest;
    ObscuredLong m_nWinningStreakHighest;
    // The day (year × 10000 + month × 100 + day) whose daily values the state holds.
    ObscuredInt m_nServerTimeDay;
    ObscuredInt m_nBattleRewardADCount;
    // When the shop was last reset by an advertisement; 0 when that reset is available.
    ObscuredLong m_nShopResetADTime;
    // The tutorial has not been finished.
    ObscuredBool m_bTutorial;
    // The profile, chosen character or decks changed since the last periodic save.
    bool m_bUserModify = false;
    float m_fSaveTimer = 0.0f;
    // A refresh of the timers is on its way; the next is asked no sooner than m_nNextRefresh.
    bool m_bRefreshing = false;
    int64_t m_nNextRefresh = 0;

private:
    void NotNegative(UserProperty<int64_t>& value, const char* warning);

    ObscuredString m_strNickName;
};
