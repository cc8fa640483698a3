/*
 * Drives one rewarded advertisement through load, show, reward and reload. The service's callbacks
 * reach the manager through Forward, which drops them when no instance exists. The reward handler
 * only sets an atomic flag, and Update later runs the stored action. Closing the advertisement
 * starts a short routine that raises a second flag, on which Update calls Reset for the next
 * advertisement.
 */
#include "account/AdmobManager.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Routine.h"
#include "platform/services/RewardedAd.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextNoAd = 40;

// Args is deduced from the handler alone, since remove_cvref_t makes the second parameter a
// non-deduced context; a string literal or a std::string can therefore be passed alike.
template <class... Args>
void Forward(void (AdmobManager::*handler)(Args...), const std::remove_cvref_t<Args>&... args) {
    if (AdmobManager::hasInstance()) {
        (AdmobManager::Instance().*handler)(args...);
    }
}
}  // namespace

void AdmobManager::Init() {
    if (m_bInit) {
        return;
    }
    m_bInit = true;
    Reset();
}

void AdmobManager::Reset() {
    try {
        // Callbacks are set and the advertisement is stored before LoadAd, so a report made during
        // the load already finds both in place.
        std::shared_ptr<RewardedAd> ad = RewardedAd::Create(GameDefine::m_strAdmobRewardID);
        // Through the instance: an advertisement still on screen may outlive this manager.
        ad->OnAdLoaded = [] { Forward(&AdmobManager::HandleOnAdLoaded); };
        ad->OnAdFailedToLoad = [](const std::string& error) {
            Forward(&AdmobManager::HandleOnAdFailedToLoad, error);
        };
        ad->OnAdFailedToShow = [](const std::string& error) {
            Forward(&AdmobManager::HandleOnAdFailedToShow, error);
        };
        ad->OnAdOpening = [] { Forward(&AdmobManager::HandleOnAdOpening); };
        ad->OnAdClosed = [] { Forward(&AdmobManager::HandleOnAdClosed); };
        ad->OnUserEarnedReward = [] { Forward(&AdmobManager::HandleOnUserEarnedReward); };
        m_cRewardedAD = ad;
        ad->LoadAd();
    } catch (const std::exception& e) {
        Log::Error(std::string("AdmobManager.Reset: the rewarded advertisement cannot be made: ") + e.what());
        // Also drops the advertisement of an earlier Reset, so Show takes its "none loaded"
        // branch.
        m_cRewardedAD.reset();
    }
}

void AdmobManager::Show(std::function<void()> action) {
    if (m_cRewardedAD && m_cRewardedAD->IsLoaded()) {
        // Stored before Show, so the action is in place whenever the reward is reported.
        m_actionReward = std::move(action);
        m_cRewardedAD->Show();
        return;
    }
    UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextNoAd), nullptr);
    const int64_t now = UtilityClass::GetServerTimeSecond();
    // After a reload at 1000, a request at 1060 gives 60 and does not reload, while one at 1061
    // does. Only reloads made here move the time; those after a close do not count.
    if (now - m_nLastReloadTime > kReloadSeconds) {
        m_nLastReloadTime = now;
        Reset();
    }
}

void AdmobManager::Update() {
    // Reading and clearing in one step keeps a reward reported in between from being lost.
    if (m_bRewardEarned.exchange(false)) {
        // Taken out first: the action may ask for the next advertisement with a new one.
        std::function<void()> action = std::exchange(m_actionReward, nullptr);
        if (action) {
            action();
        }
    }
    if (m_bReloadRequested) {
        m_bReloadRequested = false;
        Reset();
    }
}

// Run by the UI manager, so the manager is looked up when it wakes rather than held.
Routine AdmobManager::ReloadAfterClose() {
    co_await WaitForSecondsRealtime(kReloadAfterCloseSeconds);
    if (hasInstance()) {
        // A plain bool is enough, because this routine and Update both run on the main thread.
        Instance().m_bReloadRequested = true;
    }
}

void AdmobManager::HandleOnAdLoaded() {}

void AdmobManager::HandleOnAdFailedToLoad(const std::string& error) {
    Log::Error(
        UtilityClass::StrFormat("AdmobManager: the rewarded advertisement for \"{0}\" did not load: {1}",
                                GameDefine::m_strAdmobRewardID, error));
}

void AdmobManager::HandleOnAdFailedToShow(const std::string& error) {
    Log::Error("AdmobManager: the rewarded advertisement could not be shown: " + error);
}

void AdmobManager::HandleOnAdOpening() {}

void AdmobManager::HandleOnAdClosed() {
    // Routines belong to the main thread; a report from elsewhere starts it there.
    auto start = [] {
        if (UIManager::hasInstance()) {
            UIManager::Instance().StartCoroutine(ReloadAfterClose());
        }
    };
    if (MainThread::IsMainThread()) {
        start();
    } else {
        MainThread::Post(start);
    }
}

void AdmobManager::HandleOnUserEarnedReward() {
    m_bRewardEarned = true;
}
