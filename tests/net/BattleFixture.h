#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleManager.h"
#include "net/LoopbackRoom.h"
#include "net/PhotonManager.h"

// A room with this client (actor 1) and the other one (actor 2), and the battle between them.
class BattleFixture : public ::testing::Test {
protected:
    static constexpr int32_t kMe = 1;
    static constexpr int32_t kOther = 2;
    // Deck of every fighter: shop places 0 to 4 offer these, in order.
    static constexpr int32_t kAction = 31001;
    static constexpr int32_t kStat = 11001;
    static constexpr int32_t kBuff = 21001;
    static constexpr int32_t kNormalAttack = 10000 * 100 + 10;

    BattleManager& battle = BattleManager::Instance();
    PhotonManager& photon = PhotonManager::Instance();
    LoopbackRoom room;

    void SetUp() override;
    void TearDown() override;

    // A fresh room and no battle, for tests that loop over cases.
    void Restart();
    // One frame: the room delivers, then the queue is dispatched.
    void Frame();
    static ProtoBattleUser MakeUser(int32_t uid);
    static int32_t Pack(int32_t cardID, int32_t grade, int32_t index) {
        return cardID * 100 + grade * 10 + index;
    }
    // Both fighters sent and loaded by both clients: the battle runs.
    void StartBattle();
    size_t Queued() const { return photon.GetDataReceive().GetReceiveData().size(); }
    // The last battle result this client raised.
    ProtoBattleResult LastResultRaised() const;
};
