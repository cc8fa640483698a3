/*
 * Plays a peer that sends impossible messages and checks that this client refuses them without
 * being changed by them. The forgeries go into the loopback room under the other player's UID, and
 * frames deliver them to the battle. Refusals are measured twice, by the core's counter and by the
 * error lines logged, and the fighters' state is compared before and after. The last test is about
 * fairness instead: it counts who attacks first over many evenly matched battles.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "battle/RulesFixture.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleTime.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoDamageUp.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "net/PhotonData_ProtoSPUp.h"
#include "net/PhotonData_ProtoTurnEnd.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "platform/engine/LogCapture.h"

namespace {

using PeerCheckTest = BattleFixture;

// Counts error lines, not occurrences: a line holding the text twice counts once, and lines of
// other levels are not looked at.
int Count(const LogCapture& log, const std::string& part) {
    int count = 0;
    for (const std::string& line : log.Messages(LogLevel::Error)) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Fills the five shop places with one card. Only the ID is set, so the other fields keep their
// defaults.
std::vector<BattleCardInfo> ShopOf(int32_t nCardID) {
    std::vector<BattleCardInfo> shop(5);
    for (BattleCardInfo& place : shop) {
        place.m_nCardID = nCardID;
    }
    return shop;
}

// One entry of an apply message with nothing but its value set, which is enough to forge an
// outcome.
ProtoClassApplyCardInfo Outcome(float value) {
    ProtoClassApplyCardInfo info;
    info.set_fvalue(value);
    return info;
}

// What a modified game could send the other client in a running battle: each one is refused
// with one log line and leaves the battle exactly as it was, every number of both fighters.
TEST_F(PeerCheckTest, ImpossibleValuesFromThePeerChangeNothing) {
    struct Case {
        const char* name;
        // Honest messages first (the peer buys a card, starts a normal attack), then the forgery.
        std::function<void(LoopbackRoom&)> before;
        // Exactly the messages that must be refused; anything legitimate belongs in the step
        // before.
        std::function<void(LoopbackRoom&)> forge;
        int refused;
    };
    const Case cases[] = {
        {"a normal attack numbered INT_MAX", nullptr,
         [](LoopbackRoom& room) {
             room.Raise(kOther, PhotonData_ProtoUseCard(kOther, kNormalAttack, INT_MAX));
         },
         1},
        {"a clock of 1e30", nullptr,
         [](LoopbackRoom& room) { room.Raise(kOther, PhotonData_ProtoBattleTime(1e30f)); }, 1},
        {"a damage-up of 3e38", nullptr,
         [](LoopbackRoom& room) { room.Raise(kOther, PhotonData_ProtoDamageUp(3e38f)); }, 1},
        {"SP income 4 at the start", nullptr,
         [](LoopbackRoom& room) { room.Raise(kOther, PhotonData_ProtoSPUp(4)); }, 1},
        {"a reroll with no SP left, after two paid ones",
         [](LoopbackRoom& room) {
             // These two are paid for and accepted. They use up the SP, so the third one is
             // refused for its cost and not for its form.
             room.Raise(kOther, PhotonData_ProtoResetShop(ShopOf(kAction)));
             room.Raise(kOther, PhotonData_ProtoResetShop(ShopOf(kAction)));
         },
         [](LoopbackRoom& room) { room.Raise(kOther, PhotonData_ProtoResetShop(ShopOf(kAction))); }, 1},
        {"a grade-1 card played as grade 3",
         [](LoopbackRoom& room) { room.Raise(kOther, PhotonData_ProtoBuyShop(0)); },
         [](LoopbackRoom& room) {
             // Place 0 does hold this card, but at grade 1. Card, place and use number are all
             // plausible; only the grade is false.
             room.Raise(kOther, PhotonData_ProtoUseCard(kOther, Pack(kAction, 3, 0), 1));
         },
         1},
        {"an outcome of 1e9 for a normal attack in flight",
         [](LoopbackRoom& room) { room.Raise(kOther, PhotonData_ProtoUseCard(kOther, kNormalAttack, 1)); },
         [](LoopbackRoom& room) {
             // The outcome matches a use really in flight, with the same number 1, so its value is
             // the one thing left to refuse.
             room.Raise(kOther, PhotonData_ProtoApplyCard(kOther, kNormalAttack, 1, {Outcome(1e9f)}));
         },
         1},
        {"an outcome of no use in flight", nullptr,
         [](LoopbackRoom& room) {
             room.Raise(kOther, PhotonData_ProtoApplyCard(kOther, Pack(kAction, 1, 0), 1, {Outcome(3e9f)}));
         },
         1},
        {"turn ends without an attack", nullptr,
         [](LoopbackRoom& room) {
             // The turn numbers run on from 1 as honest ones would, and each message is refused
             // separately, giving 50 refusals and 50 log lines.
             for (int i = 1; i <= 50; ++i) {
                 room.Raise(kOther, PhotonData_ProtoTurnEnd(kOther, i, {}));
             }
         },
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        // A case given nullptr holds an empty function, and calling that would throw.
        if (c.before) {
            c.before(room);
            // The honest messages must be delivered before the state is taken, or their own
            // effects would look like damage done by the forgery.
            Frame();
        }
        const auto state = battle.GetCore().DescribeState();
        // The counter is compared as a difference, so refusals from before the forgery do not
        // matter.
        const int32_t refused = battle.GetCore().GetRefusedCount();
        // Opened only now, so that it holds nothing logged while the battle was being set up.
        LogCapture log;
        c.forge(room);
        Frame();
        // A second frame gives any delayed effect or answer the chance to show before the state is
        // compared.
        Frame();
        EXPECT_EQ(battle.GetCore().GetRefusedCount() - refused, c.refused);
        EXPECT_EQ(Count(log, "Battle message dropped"), c.refused);
        EXPECT_EQ(battle.GetCore().DescribeState(), state);
    }
}

// A fighter the tables do not allow is never loaded: the battle waits for the start timeout.
TEST_F(PeerCheckTest, AnImpossibleFighterKeepsTheBattleFromLoading) {
    struct Case {
        const char* name;
        std::function<void(ProtoBattleUser&)> forge;
        const char* log;
    };
    const Case cases[] = {
        {"an unknown character", [](ProtoBattleUser& u) { u.set_ncharid(99999); },
         "character 99999 does not exist"},
        {"a level of a million", [](ProtoBattleUser& u) { u.set_ncharlevel(1000000); },
         "character level 1000000"},
        {"a collection bonus that is not a number",
         [](ProtoBattleUser& u) {
             // Three valid bonuses come first and only the fourth is NaN, so the log must name
             // index 3 and not just the list.
             for (int i = 0; i < 4; ++i) {
                 u.add_liststatcollection(i == 3 ? std::nanf("") : 0.0f);
             }
         },
         "collection bonus 3"},
        {"a card that does not exist", [](ProtoBattleUser& u) { u.set_listcardid(2, 77777); },
         "deck card 77777 does not exist"},
        {"a card above its highest level", [](ProtoBattleUser& u) { u.set_listcardlevel(0, 40); },
         "at level 40"},
        {"a short deck", [](ProtoBattleUser& u) { u.mutable_listcardid()->RemoveLast(); },
         "a deck of 7 cards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        const int32_t refused = battle.GetCore().GetRefusedCount();
        LogCapture log;
        // Starts as a valid fighter and gets a single change, so the refusal can have no other
        // cause.
        ProtoBattleUser forged = MakeUser(kOther);
        c.forge(forged);
        room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
        room.Raise(kOther, PhotonData_ProtoBattleUser(forged));
        // The peer claims to have loaded all the same. That must not start the battle, and it is
        // not counted as a second refusal.
        room.Raise(kOther, PhotonData_ProtoBattleLoadComplete());
        for (int i = 0; i < 30; ++i) {
            Frame();
        }
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::NONE);
        EXPECT_EQ(Count(log, c.log), 1);
        EXPECT_EQ(battle.GetCore().GetRefusedCount() - refused, 1);
    }
}

using TieTest = RulesFixture;

// Two fighters of the same character and level fill their gauges together: which one goes first
// is a coin both clients throw alike from the battle's announcements, not the higher actor.
TEST_F(TieTest, EqualGaugesFavourNeitherSide) {
    int mineFirst = 0;
    const int battles = 16;
    for (int n = 0; n < battles; ++n) {
        SCOPED_TRACE(n);
        Restart();
        ProtoBattleUser me = MakeUser(kMe);
        ProtoBattleUser other = MakeUser(kOther);
        // Both formulas give each of the eight indices once, so the shop orders stay valid while
        // changing with n. For n = 0 the first fighter gets 0, 3, 6, 1, 4, 7, 2, 5. These orders
        // are what makes the announcements differ from battle to battle.
        for (int i = 0; i < 8; ++i) {
            me.set_listshoprandomindex(i, (n * 5 + i * 3) % 8);
            other.set_listshoprandomindex(i, (n * 7 + i) % 8);
        }
        room.Raise(kMe, PhotonData_ProtoBattleUser(me));
        room.Raise(kOther, PhotonData_ProtoBattleUser(other));
        FramesUntilLoaded();
        room.Raise(kOther, PhotonData_ProtoBattleLoadComplete());
        ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING));
        std::vector<ProtoUseCard> asked;
        // Stops at the first frame that raises a use, so the list holds that frame's requests
        // alone, in the order they were made.
        for (int i = 0; i < 300 && asked.empty(); ++i) {
            Frame();
            asked = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard);
        }
        ASSERT_EQ(asked.size(), 2u) << "both gauges fill in the same frame";
        mineFirst += asked.front().nuid() == kMe ? 1 : 0;
    }
    // Of 16 battles each side must go first in at least 4, so the accepted range is 4 to 12. A
    // fixed rule such as the higher UID would give 0 or 16.
    EXPECT_GE(mineFirst, battles / 4);
    EXPECT_LE(mineFirst, battles - battles / 4);
}

}  // namespace
