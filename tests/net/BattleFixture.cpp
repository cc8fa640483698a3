#include "net/BattleFixture.h"

#include <any>

#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleUser.h"

void BattleFixture::SetUp() {
    photon.Reset();
    battle.Init();
    battle.Reset();
    battle.SetAIMode(false);
    room.Join(kMe);
}

void BattleFixture::TearDown() {
    photon.Reset();
    battle.Reset();
}

void BattleFixture::Restart() {
    photon.Reset();
    battle.Reset();
    room = LoopbackRoom();
    room.Join(kMe);
}

void BattleFixture::Frame() {
    room.Deliver();
    photon.Update();
}

ProtoBattleUser BattleFixture::MakeUser(int32_t uid) {
    ProtoBattleUser user;
    user.set_nuid(uid);
    user.set_ncharid(1001);
    user.set_ncharlevel(3);
    user.set_strnickname(uid == kMe ? "me" : "other");
    const int32_t deck[] = {kAction, kStat, kBuff, 31002, 11002, 21002, 31003, 11003};
    for (int i = 0; i < 8; ++i) {
        user.add_listcardid(deck[i]);
        user.add_listcardlevel(1 + i);
        user.add_listshoprandomindex(i);
    }
    return user;
}

void BattleFixture::StartBattle() {
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
    room.Raise(kOther, PhotonData_ProtoBattleUser(MakeUser(kOther)));
    Frame();  // loads and raises this client's load-complete
    room.Raise(kOther, PhotonData_ProtoBattleLoadComplete());
    Frame();
    ASSERT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_DOING);
}

ProtoBattleResult BattleFixture::LastResultRaised() const {
    ProtoBattleResult result;
    for (const EventData& event : room.Cache()) {
        if (event.Sender == kMe && event.Code == static_cast<uint8_t>(PhotonDataType::ProtoBattleResult)) {
            const auto& bytes = std::any_cast<const std::vector<uint8_t>&>(event.CustomData);
            EXPECT_TRUE(result.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
        }
    }
    return result;
}
