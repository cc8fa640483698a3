// Dispatch cost per message: a queue of 10 000 mixed battle messages, as a rejoin replay or a
// long stall delivers them, walked by one frame's three passes.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/BattleManager.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleTime.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonData_ProtoDamageUp.h"
#include "net/PhotonData_ProtoEmotion.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "net/PhotonData_ProtoSPUp.h"
#include "net/PhotonData_ProtoTurnEnd.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "net/PhotonManager.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kMe = 1;
constexpr int32_t kOther = 2;
// FillQueue sends ten messages a round and steps by ten, so this must stay a multiple of ten;
// otherwise the queue holds more messages than the rates below divide by.
constexpr int kMessages = 10000;
constexpr int32_t kNormalAttack = 10000 * 100 + 10;

ProtoBattleUser User(int32_t uid) {
    ProtoBattleUser user;
    user.set_nuid(uid);
    for (int i = 0; i < 8; ++i) {
        user.add_listcardid(31001 + i);
        user.add_listcardlevel(1);
        user.add_listshoprandomindex(i);
    }
    return user;
}

// Builds the event in memory and passes it straight to the receiver, so no network is involved.
// The data type is narrowed to one byte to serve as the event code.
void Receive(int32_t sender, const PhotonData& data) {
    PhotonManager::Instance().GetDataReceive().OnRecieve(
        EventData{static_cast<uint8_t>(data.GetDataType()), sender, data.GetSendData()});
}

// A running battle with an empty queue.
void StartBattle() {
    PhotonManager& photon = PhotonManager::Instance();
    BattleManager& battle = BattleManager::Instance();
    photon.Reset();
    battle.Init();
    battle.Reset();
    // The callback does nothing, so whatever the manager hands it during the benchmark is dropped.
    photon.SetRoom(kMe, [](uint8_t, const std::vector<uint8_t>&) {});
    Receive(kMe, PhotonData_ProtoBattleUser(User(kMe)));
    Receive(kOther, PhotonData_ProtoBattleUser(User(kOther)));
    Receive(kMe, PhotonData_ProtoBattleLoadComplete());
    Receive(kOther, PhotonData_ProtoBattleLoadComplete());
    // Handles the four setup messages here, before FillQueue runs, so that the timed update
    // doesn't pay for them.
    photon.Update();
}

// Normal attacks with their outcomes and turn ends, new shops, clocks, steps and emoticons, in the
// proportions of a battle; card uses during an action stay queued, as they do in play.
void FillQueue() {
    const std::vector<BattleCardInfo> shop(5, BattleCardInfo{31001, 1, 1});
    int32_t attack = 0;
    for (int i = 0; i < kMessages; i += 10) {
        // Counts from 1, so odd attacks belong to kOther and even ones to kMe. Both senders'
        // copies of a card message carry the same number.
        ++attack;
        const int32_t fighter = attack % 2 == 0 ? kMe : kOther;
        Receive(kOther, PhotonData_ProtoUseCard(fighter, kNormalAttack, attack));
        Receive(kMe, PhotonData_ProtoUseCard(fighter, kNormalAttack, attack));
        Receive(kMe, PhotonData_ProtoApplyCard(fighter, kNormalAttack, attack, {ProtoClassApplyCardInfo()}));
        Receive(kOther,
                PhotonData_ProtoApplyCard(fighter, kNormalAttack, attack, {ProtoClassApplyCardInfo()}));
        Receive(kOther, PhotonData_ProtoTurnEnd(fighter, attack, {}));
        Receive(kOther, PhotonData_ProtoResetShop(shop));
        Receive(kMe, PhotonData_ProtoBattleTime(static_cast<float>(i)));
        Receive(kOther, PhotonData_ProtoBattleTime(static_cast<float>(i)));
        // Cycles through 3, 4, 2 as attack goes 1, 2, 3.
        Receive(kOther, PhotonData_ProtoSPUp(2 + attack % 3));
        // The casts give both branches one common type, which the conditional needs. The temporary
        // lives until Receive returns. Rounds alternate: i = 0 sends an emotion, i = 10 a
        // damage-up.
        Receive(kOther, i % 20 == 0 ? static_cast<const PhotonData&>(PhotonData_ProtoEmotion(1))
                                    : static_cast<const PhotonData&>(PhotonData_ProtoDamageUp(20.0f)));
    }
}

void BM_DispatchMixedQueue(benchmark::State& state) {
    Log::SetConsole(false);
    for (auto _ : state) {
        // An update uses up queued messages, so each iteration needs a new battle and a refilled
        // queue; the pause keeps that work out of the measured time.
        state.PauseTiming();
        StartBattle();
        FillQueue();
        state.ResumeTiming();
        PhotonManager::Instance().Update();
        benchmark::DoNotOptimize(BattleManager::Instance().GetCore().GetQueued());
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    // The rate counts kMessages for each iteration, and inverting it gives time per message: an
    // update of 5 ms shows as 500 ns.
    state.counters["per_message"] = benchmark::Counter(
        kMessages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchMixedQueue)->Unit(benchmark::kMillisecond);

}  // namespace
