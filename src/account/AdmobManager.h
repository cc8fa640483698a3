#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frame/MonoSingletonT.h"
#include "platform/engine/Routine.h"

class RewardedAd;

// Keeps one rewarded advertisement loaded, shows it on request and runs the caller's action on
// the main thread once the player has earned the reward. What the action grants is the caller's.
// The advertisement service may report on a thread of its own, so its handlers only record what
// happened; the per-frame update acts on it.
class AdmobManager : public MonoSingletonT<AdmobManager> {
public:
    // Seconds between two reloads forced by asking for an advertisement while none is loaded.
    static constexpr int64_t kReloadSeconds = 60;
    // Seconds of real time from the close of an advertisement to the load of the next.
    static constexpr float kReloadAfterCloseSeconds = 1.0f;

    // Once the user is loaded; only the first call does anything, also across restarts.
    void Init();
    // A new advertisement for the unit id of the settings, asked to load.
    void Reset();
    // Shows the advertisement and runs `action` in the update after the reward is earned; with
    // none loaded, tells the player so and reloads (at most once a minute), dropping `action`.
    void Show(std::function<void()> action);

    void Update() override;

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& error);
    void HandleOnAdFailedToShow(const std::string& error);
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleOnUserEarnedReward();

    bool IsInit() const { return m_bInit; }
    // The current advertisement, or nullptr.
    RewardedAd* GetRewardedAD() const { return m_cRewardedAD.get(); }
    int64_t GetLastReloadTime() const { return m_nLastReloadTime; }

private:
    static Routine ReloadAfterClose();

    std::shared_ptr<RewardedAd> m_cRewardedAD;
    bool m_bInit = false;
    bool m_bReloadRequested = false;
    std::atomic<bool> m_bRewardEarned = false;
    int64_t m_nLastReloadTime = 0;
    std::function<void()> m_actionReward;
};
