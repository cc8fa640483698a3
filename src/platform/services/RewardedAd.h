#pragma once

#include <functional>
#include <memory>
#include <string>

class RewardedAdScreen;

// One rewarded advertisement of the local advertisement service for an ad unit. It loads on the
// next frame, is shown once (full screen, with a countdown and its own close button) and reports
// what happened through the events below. Closing after the countdown earns the reward, closing
// earlier does not. Events are called on the main thread; a listener must not rely on that.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static constexpr float kCountdownSeconds = 5.0f;
    static constexpr size_t kMaxAdUnitIdLength = 100;

    // Where every advertisement is put up; none means no advertisement can load.
    static void SetScreen(std::shared_ptr<RewardedAdScreen> screen);

    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);

    // Asks for the advertisement; OnAdLoaded or OnAdFailedToLoad follows on the next frame.
    // Only the first call of an advertisement does anything.
    void LoadAd();
    bool IsLoaded() const { return m_eState == State::Loaded; }
    // Puts a loaded advertisement up (OnAdOpening), else OnAdFailedToShow.
    void Show();

    const std::string& adUnitId() const { return m_strAdUnitId; }

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
    std::function<void(const std::string& error)> OnAdFailedToShow;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnUserEarnedReward;

    // Letters, digits and "-_./~", at most kMaxAdUnitIdLength of them.
    static bool IsValidAdUnitId(const std::string& adUnitId);

private:
    enum class State { New, Loading, Loaded, Failed, Showing, Closed };

    explicit RewardedAd(std::string adUnitId) : m_strAdUnitId(std::move(adUnitId)) {}
    void FinishLoad(bool loaded, const std::string& error);
    void Close(bool mayEarn);
    float SecondsLeft() const;

    std::string m_strAdUnitId;
    State m_eState = State::New;
    float m_fShownAt = 0.0f;
};
