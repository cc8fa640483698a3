#pragma once

#include <string>

// The battle page's screens that matching drives: the matching popup and the friend-battle popup.
// The lobby hands its screens to PhotonManager when it builds them; until then matching runs
// without showing them.
class MatchScreens {
public:
    virtual ~MatchScreens() = default;
    virtual void ShowPopupMatching(bool bShow) = 0;
    virtual bool GetShowPopupMatching() const = 0;
    // The friend room is made: the popup shows its number for the player to pass on.
    virtual void MakeRoom(const std::string& strRoomName) = 0;
    // The friend popup closes its making view.
    virtual void OnClickEscMake() = 0;
    // The friend popup closes.
    virtual void OnClickEscMain() = 0;
};
