/*
 * Runs a battle on this client against a loopback room, without a server. Tests raise messages
 * into the room as either actor; Frame() delivers them, lets the photon manager dispatch them to
 * the battle and steps the battle's routines. What this client sent in answer is read back from
 * the room's cache. The managers are global and outlive a test, so SetUp and TearDown both reset
 * them.
 */
#include "net/BattleFixture.h"

#include <any>

#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "platform/engine/Application.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Time.h"
#include "tables/TableManager.h"

// Once per program: the battle keeps records of the tables (the computer opponent's row) across
// battles, as the game does until a restart.
void BattleFixture::SetUpTestSuite() {
    // Later suites reuse the first result, so a failed load fails each of them.
    static const bool loaded =
        TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR);
    ASSERT_TRUE(loaded);
}

void BattleFixture::SetUp() {
    Time::SetTimeScale(1.0f);
    Time::Reset();
    photon.Reset();
    battle.Init();
    battle.Reset();
    battle.SetHeadless(true);
    battle.SetAIMode(false);
    battle.SetBattleType(BATTLE_TYPE::FRIEND);
    room.Join(kMe);
}

void BattleFixture::TearDown() {
    photon.Reset();
    battle.Reset();
    Time::SetTimeScale(1.0f);
}

void BattleFixture::Restart() {
    photon.Reset();
    battle.Reset();
    // A new room has an empty cache, so Raised() no longer finds the messages of the previous
    // case.
    room = LoopbackRoom();
    room.Join(kMe);
}

void BattleFixture::Frame() {
    // The order lets a message pass through in one frame: time moves first, the room hands over
    // what was raised, Update dispatches it, and the routines then step on the new state.
    Time::Advance(kFrameTime);
    room.Deliver();
    photon.Update();
    RoutineScheduler::Instance().Step();
}

bool BattleFixture::FramesUntil(BATTLE_STATE eState, int nMaxFrames) {
    // The state is checked before a frame is run, so a battle already in `eState` costs none.
    for (int i = 0; i < nMaxFrames && battle.GetBattleState() != eState; ++i) {
        Frame();
    }
    return battle.GetBattleState() == eState;
}

void BattleFixture::FramesUntilLoaded() {
    for (int i = 0;
         i < 10 && Raised<ProtoBattleLoadComplete>(PhotonDataType::ProtoBattleLoadComplete).empty(); ++i) {
        Frame();
    }
}

ProtoBattleUser BattleFixture::MakeUser(int32_t uid) {
    ProtoBattleUser user;
    user.set_nuid(uid);
    user.set_ncharid(kChar);
    user.set_ncharlevel(3);
    user.set_strnickname(uid == kMe ? "me" : "other");
    const int32_t deck[] = {kAction, kStat, kBuff, 31002, 11002, 21002, 31003, 11003};
    // Card levels run from 1 to 8 and shop indices from 0 to 7 in deck order, so tests can
    // foretell both.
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
    // The other client reports that it has loaded only after this one has, so the battle can't
    // start before both fighters are known here.
    FramesUntilLoaded();
    room.Raise(kOther, PhotonData_ProtoBattleLoadComplete());
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING));
}

void BattleFixture::StartBattleAI() {
    battle.SetAIMode(true);
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
    // The opponent's fighter is raised by kMe as well, since no second client is there to send it
    // or to report a finished load.
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe + 1)));
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING));
}

void BattleFixture::ReplayRejoin() {
    ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING));
    Frame();
}

void BattleFixture::EnemyBuys(int32_t nShopIndex) {
    room.Raise(kOther, PhotonData_ProtoBuyShop(nShopIndex));
    Frame();
}

void BattleFixture::StartUse(int32_t nUID, int32_t nSkillValue, int32_t nPacketIndex) {
    ProtoUseCard use;
    use.set_nuid(nUID);
    use.set_nskillvalue(nSkillValue);
    use.set_npacketindex(nPacketIndex);
    // Hands the use to the receiving side directly, past the room, so the use itself doesn't
    // appear among the raised messages.
    battle.GetBattleSkill().UseCardReceive(use);
}

ProtoBattleResult BattleFixture::LastResultRaised() const {
    const auto results = Raised<ProtoBattleResult>(PhotonDataType::ProtoBattleResult);
    return results.empty() ? ProtoBattleResult{} : results.back();
}

std::vector<int32_t> BattleFixture::StartedUses() const {
    std::vector<int32_t> started;
    for (const ProtoApplyCard& apply : Raised<ProtoApplyCard>(PhotonDataType::ProtoApplyCard)) {
        // Undoes Pack: 1100110 / 100 is card 11001, and / 10000 leaves 1, the stat cards. Cards
        // such as 31001 give 3 and are skipped here; they are found in the fighters' states below.
        if (apply.cusecard().nskillvalue() / 100 / 10000 == 1) {
            started.push_back(apply.cusecard().nskillvalue());
        }
    }
    for (const Player* fighter : {&battle.GetPlayer(), &battle.GetEnemy()}) {
        const ActionState& action = fighter->GetActionState();
        const ActionStateBase* state = action.GetStateObject(action.GetState());
        // A state without a card reports -1.
        if (state != nullptr && state->GetSkillValue() != -1) {
            started.push_back(state->GetSkillValue());
        }
    }
    // One normal attack for each turn end raised. The list is therefore grouped by source and not
    // in the order of play.
    for (size_t i = 0; i < Raised<ProtoTurnEnd>(PhotonDataType::ProtoTurnEnd).size(); ++i) {
        started.push_back(kNormalAttack);
    }
    return started;
}
