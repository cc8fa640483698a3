// Battle messages as the room delivers them: the first byte is the event code, the rest its
// content. Each input is received in every battle state, from either fighter's client and from a
// client that plays neither, with and without the computer opponent, and the queue is then
// dispatched over a few frames as PhotonManager does every frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "PhotonProto.txt.pb.h"
#include "battle/BattleManager.h"
#include "net/LoopbackRoom.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonManager.h"

namespace {

constexpr int32_t kMe = 1;
constexpr int32_t kOther = 2;
constexpr int32_t kStranger = 3;

ProtoBattleUser Fighter(int32_t uid) {
    ProtoBattleUser user;
    user.set_nuid(uid);
    user.set_ncharid(1001);
    user.set_ncharlevel(3);
    user.set_strnickname(uid == kMe ? "me" : "other");
    const int32_t deck[] = {31001, 11001, 21001, 31002, 11002, 21002, 31003, 11003};
    for (int i = 0; i < 8; ++i) {
        user.add_listcardid(deck[i]);
        user.add_listcardlevel(1 + i);
        user.add_listshoprandomindex(i);
    }
    return user;
}

void Frame(LoopbackRoom& room) {
    room.Deliver();
    PhotonManager::Instance().Update();
}

// A fresh room and a battle brought into `state` by the messages that lead there.
void Enter(LoopbackRoom& room, BATTLE_STATE state, bool aiMode) {
    BattleManager& battle = BattleManager::Instance();
    PhotonManager::Instance().Reset();
    battle.Reset();
    battle.SetAIMode(aiMode);
    room = LoopbackRoom();
    room.Join(kMe);
    if (state == BATTLE_STATE::NONE) {
        return;
    }
    room.Raise(kMe, PhotonData_ProtoBattleUser(Fighter(kMe)));
    room.Raise(kOther, PhotonData_ProtoBattleUser(Fighter(kOther)));
    Frame(room);
    if (state == BATTLE_STATE::BATTLE_LOAD) {
        return;
    }
    if (!aiMode) {
        room.Raise(kOther, PhotonData_ProtoBattleLoadComplete());
    }
    Frame(room);
    if (state == BATTLE_STATE::BATTLE_ACTION) {
        battle.SetBattleState(BATTLE_STATE::BATTLE_ACTION);
    } else if (state == BATTLE_STATE::BATTLE_END) {
        battle.SendBattleEnd(BATTLE_RESULT::WIN);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::Quiet();
        BattleManager::Instance().Init();
        return true;
    }();
    (void)ready;
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> content(data + 1, data + size);
    LoopbackRoom room;
    for (BATTLE_STATE state : {BATTLE_STATE::NONE, BATTLE_STATE::BATTLE_LOAD, BATTLE_STATE::BATTLE_DOING,
                               BATTLE_STATE::BATTLE_ACTION, BATTLE_STATE::BATTLE_END}) {
        for (bool aiMode : {false, true}) {
            for (int32_t sender : {kMe, kOther, kStranger}) {
                Enter(room, state, aiMode);
                PhotonManager::Instance().GetDataReceive().OnRecieve(EventData{data[0], sender, content});
                for (int frame = 0; frame < 3; ++frame) {
                    Frame(room);
                }
            }
        }
    }
    PhotonManager::Instance().Reset();
    BattleManager::Instance().Reset();
    return 0;
}
