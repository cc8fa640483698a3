// Peer battle messages in the middle of a real battle. A battle between two players runs on the
// shipped tables, each side played by a bot, and the input is a run of messages that a peer (or a
// client that plays neither fighter) slips into the room between its frames, so they meet the
// battle loading, running, in an action and at its end. Each record of the input is: frames to
// play first, the sender (the first client, the second, a stranger), the event code, the length
// of the content and the content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzTables.h"
#include "battle/BattleCore.h"
#include "battle/BattleSimulator.h"
#include "net/PhotonDataReceive.h"
#include "platform/engine/Application.h"
#include "tables/TableManager.h"

namespace {

constexpr int32_t kSenders[] = {1, 2, 3};
// A battle that has not started after this many frames is not going to.
constexpr int kStartFrames = 600;
constexpr int kEndFrames = 240;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    BattleSimulator simulator(fuzz::ShippedTables("battle_messages"), 1);
    simulator.SetFriend(true);
    simulator.Begin();
    bool going = true;
    for (int frame = 0;
         frame < kStartFrames && going && simulator.GetCore().GetBattleState() == BATTLE_STATE::NONE;
         ++frame) {
        going = simulator.Step();
    }
    size_t at = 0;
    while (going && at + 4 <= size) {
        const int frames = data[at] % 64;
        const int32_t sender = kSenders[data[at + 1] % 3];
        const uint8_t code = data[at + 2];
        const size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        const std::vector<uint8_t> content(data + at + 4, data + at + 4 + length);
        at += 4 + length;
        for (int i = 0; i < frames && going; ++i) {
            going = simulator.Step();
        }
        if (auto message = PhotonDataReceive::Parse(EventData{code, sender, content})) {
            simulator.Inject(std::move(*message));
        }
    }
    for (int i = 0; i < kEndFrames && going; ++i) {
        going = simulator.Step();
    }
    return 0;
}
