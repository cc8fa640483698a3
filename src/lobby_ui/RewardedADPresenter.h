#pragma once

#include <string>

#include "platform/services/RewardedAdScreen.h"

// Puts the advertisements of the local service up as the game's own overlay (UIRewardedAD) on the
// top layer of the UI root.
class RewardedADPresenter : public RewardedAdScreen {
public:
    bool CanOpen(std::string* error) override;
    bool Open(RewardedAdShowing showing, std::string* error) override;
};
