#pragma once

#include <cstdint>

#include "PhotonProto.txt.pb.h"

// What matching takes from the signed-in user's state: the rating class that picks the lobby
// filter and the computer opponent's timer, the fighter this client brings, and whether the
// tutorial is running. The user manager provides it once it holds the user's state.
class MatchUser {
public:
    virtual ~MatchUser() = default;
    virtual int32_t GetClass() const = 0;
    virtual ProtoBattleUser MakeProtoBattleUser() const = 0;
    virtual bool GetTutorial() const = 0;
};
