/*
 * Takes an advertisement from loading through showing to closing, with each step guarded by the
 * state the previous one left. LoadAd decides the outcome at once but posts it to FinishLoad, and
 * Show hands the shared screen callbacks that lead back to SecondsLeft and Close. States change
 * before listeners run, so a listener already sees the new one.
 */
#include "platform/services/RewardedAd.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/MainThread.h"
#include "platform/engine/Time.h"
#include "platform/services/RewardedAdScreen.h"

namespace {
// One screen for all advertisements, created empty on first use; returned by reference so that
// SetScreen can replace it.
std::shared_ptr<RewardedAdScreen>& Screen() {
    static std::shared_ptr<RewardedAdScreen> screen;
    return screen;
}

template <class Event, class... Args>
void Raise(const Event& event, const Args&... args) {
    // Calling an empty std::function throws, so events without a listener are skipped.
    if (event) {
        event(args...);
    }
}
}  // namespace

void RewardedAd::SetScreen(std::shared_ptr<RewardedAdScreen> screen) {
    Screen() = std::move(screen);
}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId) {
    // The constructor is private, out of reach of std::make_shared. Shared ownership is required:
    // shared_from_this in Show and Close throws without it.
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

bool RewardedAd::IsValidAdUnitId(const std::string& adUnitId) {
    if (adUnitId.empty() || adUnitId.size() > kMaxAdUnitIdLength) {
        return false;
    }
    return std::all_of(adUnitId.begin(), adUnitId.end(), [](char c) {
        // std::isalnum is undefined for negative values, which a plain char may hold; hence the
        // cast.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' ||
               c == '/' || c == '~';
    });
}

void RewardedAd::LoadAd() {
    if (m_eState != State::New) {
        return;
    }
    m_eState = State::Loading;
    bool loaded = false;
    std::string error;
    if (!IsValidAdUnitId(m_strAdUnitId)) {
        error =
            "the ad unit id is empty, longer than 100 characters or has characters other than letters, "
            "digits and -_./~";
    } else if (!Screen()) {
        error = "there is no screen to show advertisements on";
    } else {
        loaded = Screen()->CanOpen(&error);
    }
    // Answered a frame later, as a service over the network would.
    MainThread::Post([weak = weak_from_this(), loaded, error] {
        // The weak pointer lets an advertisement dropped before this runs go away without an
        // answer.
        if (auto self = weak.lock()) {
            self->FinishLoad(loaded, error);
        }
    });
}

void RewardedAd::FinishLoad(bool loaded, const std::string& error) {
    if (m_eState != State::Loading) {
        return;
    }
    m_eState = loaded ? State::Loaded : State::Failed;
    if (loaded) {
        Raise(OnAdLoaded);
    } else {
        Raise(OnAdFailedToLoad, error);
    }
}

void RewardedAd::Show() {
    if (m_eState != State::Loaded) {
        const char* why = m_eState == State::Failed ? "it did not load"
                          : m_eState == State::Showing || m_eState == State::Closed
                              ? "it has been shown already"
                              : "it has not loaded yet";
        Raise(OnAdFailedToShow, std::string("the advertisement cannot be shown: ") + why);
        return;
    }
    std::string error = "there is no screen to show advertisements on";
    RewardedAdShowing showing;
    showing.seconds = kCountdownSeconds;
    // The showing keeps the advertisement alive: one replaced while it is up still pays its reward.
    showing.secondsLeft = [self = shared_from_this()] { return self->SecondsLeft(); };
    // Both callbacks end in Close; only the player's own close can earn the reward, abandon never
    // does.
    for (const bool byPlayer : {true, false}) {
        (byPlayer ? showing.close : showing.abandon) = [self = shared_from_this(), byPlayer] {
            self->Close(byPlayer);
        };
    }
    // Set before Open, so the screen can already use the countdown and the callbacks while
    // opening.
    m_eState = State::Showing;
    m_fShownAt = Time::unscaledTime();
    if (!Screen() || !Screen()->Open(std::move(showing), &error)) {
        // Back to Loaded, so Show can be tried again.
        m_eState = State::Loaded;
        Raise(OnAdFailedToShow, error);
        return;
    }
    Raise(OnAdOpening);
}

float RewardedAd::SecondsLeft() const {
    if (m_eState != State::Showing) {
        return 0.0f;
    }
    // Shown at 12.0, it has 3.0 seconds left at 14.0, and 0 from 17.0 on.
    return std::max(0.0f, kCountdownSeconds - (Time::unscaledTime() - m_fShownAt));
}

void RewardedAd::Close(bool mayEarn) {
    if (m_eState != State::Showing) {
        return;
    }
    // Must be worked out before the state changes: SecondsLeft returns 0 outside Showing, so every
    // early close would earn the reward.
    const bool earned = mayEarn && SecondsLeft() <= 0.0f;
    m_eState = State::Closed;
    // Keeps the advertisement alive while its listeners run, which may let go of it.
    auto self = shared_from_this();
    if (earned) {
        Raise(OnUserEarnedReward);
    }
    Raise(OnAdClosed);
}
