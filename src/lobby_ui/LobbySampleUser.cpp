/*
 * Replaces the account state in UserManager with a fixed sample player. The order matters: the
 * reset comes first because it would wipe the values written after it, and the modify flag is
 * cleared last, once those writes are done.
 */
#include "lobby_ui/LobbySampleUser.h"

#include <cstdint>

#include "account/UserManager.h"
#include "frame/UtilityClass.h"

namespace {
struct SampleItem {
    int32_t m_nID;
    int32_t m_nLevel;
    int64_t m_nQuantity;
};

// Owned at several levels, one ready to level up, one locked with pieces on the way.
constexpr SampleItem kChars[] = {{40001, 4, 7}, {40002, 2, 5}, {41001, 1, 1}, {42001, 0, 6}};
// Each entry is id, level, pieces: {10002, 2, 6} is a card at level 2 with 6 pieces.
constexpr SampleItem kCards[] = {{10001, 3, 4}, {10002, 2, 6}, {10003, 1, 1}, {10004, 4, 2},
                                 {20001, 2, 3}, {21001, 1, 2}, {30002, 2, 5}, {31001, 1, 0}};
}  // namespace

void LobbySampleUser::Apply() {
    UserManager& user = UserManager::Instance();
    user.ResetUser();
    UserData& data = user.GetUserData();
    data.SetNickName("Mira");
    // Stored as they are: a sample schedules no golden-key reminder.
    data.m_nRating.Store(1560);
    data.m_nGold.Store(8450);
    data.m_nCrystal.Store(320);
    data.m_nGoldenKey.Store(3);
    // Puts the golden-key time 1500 seconds, 25 minutes, before the current server time.
    data.m_nGoldenKeyTime = UtilityClass::GetServerTimeSecond() - 1500;
    data.m_nCharID = kChars[0].m_nID;
    data.m_bTutorial = false;
    for (const SampleItem& item : kChars) {
        // An id the account does not know gives null and is skipped.
        if (UserChar* ch = user.GetUserCharID(item.m_nID)) {
            ch->m_nLevel = item.m_nLevel;
            ch->m_nQuantity = item.m_nQuantity;
        }
    }
    for (const SampleItem& item : kCards) {
        if (UserCard* card = user.GetUserCardID(item.m_nID)) {
            card->m_nLevel = item.m_nLevel;
            card->m_nQuantity = item.m_nQuantity;
        }
    }
    user.GetUserStatCollection().Reset();
    data.m_bUserModify = false;
}
