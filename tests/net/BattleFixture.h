#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleManager.h"
#include "net/LoopbackRoom.h"
#include "net/PhotonManager.h"

// A room with this client (actor 1) and the other one (actor 2), and the battle between them.
// Frames deliver and dispatch the room's messages and run the battle's timed steps; the battle's
// own tick is left to the tests that want it.
class BattleFixture : public ::testing::Test {
protected:
    static constexpr int32_t kMe = 1;
    static constexpr int32_t kOther = 2;
    static constexpr int32_t kChar = 40001;
    // Deck of every fighter: shop places 0 to 4 offer these, in order.
    static constexpr int32_t kAction = 31001;
    static constexpr int32_t kStat = 11001;
    static constexpr int32_t kBuff = 21001;
    static constexpr int32_t kNormalAttack = 10000 * 100 + 10;
    static constexpr double kFrameTime = 1.0 / 60.0;

    BattleManager& battle = BattleManager::Instance();
    PhotonManager& photon = PhotonManager::Instance();
    LoopbackRoom room;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A fresh room and no battle, for tests that loop over cases.
    void Restart();
    // One frame: the room delivers, the queue is dispatched and the battle's routines step.
    virtual void Frame();
    // Frames until the battle is in `eState`; false when it is not within `nMaxFrames`.
    bool FramesUntil(BATTLE_STATE eState, int nMaxFrames = 300);
    // Frames until this client has announced that it loaded.
    void FramesUntilLoaded();
    static ProtoBattleUser MakeUser(int32_t uid);
    static int32_t Pack(int32_t cardID, int32_t grade, int32_t index) {
        return cardID * 100 + grade * 10 + index;
    }
    // Both fighters sent and loaded by both clients: the battle runs.
    void StartBattle();
    // Against the computer opponent (actor kMe + 1), played by this client.
    void StartBattleAI();
    // A rejoined client loads the battle from the room's kept messages and starts it; then one
    // frame replays the rest of them.
    void ReplayRejoin();
    // The other client's fighter buys shop place `nShopIndex`.
    void EnemyBuys(int32_t nShopIndex);
    // A use of fighter `nUID` starts on this client as if its turn had come: it is in flight and
    // its outcome may come back.
    void StartUse(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex);
    size_t Queued() { return battle.GetCore().GetQueued(); }
    // The messages of a type this client raised, parsed, in order.
    template <class T>
    std::vector<T> Raised(PhotonDataType eType) const;
    // The last battle result this client raised.
    ProtoBattleResult LastResultRaised() const;
    // The card uses that started: the stat cards proposed at once, the cards the fighters are
    // playing, and the normal attacks passed by a stunned fighter.
    std::vector<int32_t> StartedUses() const;
};

template <class T>
std::vector<T> BattleFixture::Raised(PhotonDataType eType) const {
    std::vector<T> found;
    for (const EventData& event : room.Cache()) {
        if (event.Sender == kMe && event.Code == static_cast<uint8_t>(eType)) {
            const auto& bytes = std::any_cast<const std::vector<uint8_t>&>(event.CustomData);
            T msg;
            EXPECT_TRUE(msg.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
            found.push_back(msg);
        }
    }
    return found;
}
