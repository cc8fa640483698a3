#pragma once

#include <functional>
#include <string>

// One showing of a rewarded advertisement, as the screen that puts it up sees it.
struct RewardedAdShowing {
    // Seconds the player has to watch for the reward.
    float seconds = 0.0f;
    // Seconds of that still to watch; 0 once closing earns the reward.
    std::function<float()> secondsLeft;
    // The player closes the advertisement; only the first call of these two counts.
    std::function<void()> close;
    // The advertisement is taken down without the player (the game restarts): no reward.
    std::function<void()> abandon;
};

// Where the local advertisement service puts an advertisement up: the game supplies it, with the
// advertisement's pictures and texts. Main thread only.
class RewardedAdScreen {
public:
    virtual ~RewardedAdScreen() = default;
    // Whether an advertisement can be put up; false with the reason otherwise.
    virtual bool CanOpen(std::string* error) = 0;
    // Puts the advertisement up over everything; false with the reason when it cannot.
    virtual bool Open(RewardedAdShowing showing, std::string* error) = 0;
};
