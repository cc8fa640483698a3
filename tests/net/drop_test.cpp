/*
 * Checks that battle messages with bad content, an unknown fighter or a sender without a right to
 * them are removed with an error line and leave the battle as it was. The message is raised in the
 * room under a chosen sender, and a frame later the log, the queue and the fighters are compared
 * with their values before it. Shop draws, results and card uses have tests of their own, because
 * what a refusal must prevent differs for them: a load, a counted result or a started card.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "net/BattleFixture.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonData_ProtoBattleResult.h"
#include "net/PhotonData_ProtoBattleTime.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoDamageUp.h"
#include "net/PhotonData_ProtoEmotion.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "net/PhotonData_ProtoSPUp.h"
#include "net/PhotonData_ProtoTurnEnd.h"
#include "net/PhotonData_ProtoUseCard.h"
#include "platform/engine/LogCapture.h"

namespace {

using DropTest = BattleFixture;

// Gives the bytes a message would be sent with, so that a case table can raise them under a sender
// and type of its own choice.
std::vector<uint8_t> Bytes(const PhotonData& data) {
    return data.GetSendData();
}

// Every bad message leaves the queue in the frame it is met, with one error line, and changes
// neither fighter.
TEST_F(DropTest, BadMessagesAreDroppedWithOneLogLine) {
    struct Case {
        const char* name;
        int32_t sender;
        PhotonDataType type;
        // Held as std::any because the room's content need not be bytes. The table also passes a
        // text and an empty value, which must be refused before parsing is tried.
        std::any content;
        const char* log;
    };
    // In the protobuf wire format 0x08 announces field 1 as a varint, and the varint itself is
    // missing. 0x0f announces field 1 with wire type 7, which does not exist. Both fail in the
    // parser before a field can be read.
    const std::vector<uint8_t> truncatedVarint = {0x08};
    const std::vector<uint8_t> badWireType = {0x0f};
    // The rows go from the outside in: bytes that do not parse, content that is not bytes, a named
    // fighter or a sender in neither slot, then values out of range. Limits are tried from just
    // outside, such as SP income 5 over a maximum of 4, or emoticons 0 and 6 around 1 to 5. Values
    // sent by actor 9 that have a range, such as SP income 4 and emoticon 3, lie within it, so the
    // sender is what gets them refused.
    const Case cases[] = {
        {"ProtoBattleUser that does not parse", kOther, PhotonDataType::ProtoBattleUser, truncatedVarint,
         "Battle message dropped: ProtoBattleUser from actor 2 does not parse (1 bytes)"},
        {"ProtoUseCard that does not parse", kOther, PhotonDataType::ProtoUseCard, badWireType,
         "Battle message dropped: ProtoUseCard from actor 2 does not parse (1 bytes)"},
        {"ProtoBattleGiveUP that does not parse", kOther, PhotonDataType::ProtoBattleGiveUP, truncatedVarint,
         "Battle message dropped: ProtoBattleGiveUP from actor 2 does not parse (1 bytes)"},
        {"ProtoTableAICardID that does not parse", kOther, PhotonDataType::ProtoTableAICardID,
         truncatedVarint, "Battle message dropped: ProtoTableAICardID from actor 2 does not parse (1 bytes)"},
        {"ProtoBattleLoadComplete that does not parse", kOther, PhotonDataType::ProtoBattleLoadComplete,
         truncatedVarint,
         "Battle message dropped: ProtoBattleLoadComplete from actor 2 does not parse (1 bytes)"},
        {"ProtoResetShop that does not parse", kOther, PhotonDataType::ProtoResetShop, truncatedVarint,
         "Battle message dropped: ProtoResetShop from actor 2 does not parse (1 bytes)"},
        {"ProtoBuyShop that does not parse", kOther, PhotonDataType::ProtoBuyShop, truncatedVarint,
         "Battle message dropped: ProtoBuyShop from actor 2 does not parse (1 bytes)"},
        {"ProtoApplyCard that does not parse", kOther, PhotonDataType::ProtoApplyCard, truncatedVarint,
         "Battle message dropped: ProtoApplyCard from actor 2 does not parse (1 bytes)"},
        {"ProtoTurnEnd that does not parse", kOther, PhotonDataType::ProtoTurnEnd, truncatedVarint,
         "Battle message dropped: ProtoTurnEnd from actor 2 does not parse (1 bytes)"},
        {"ProtoEmotion that does not parse", kOther, PhotonDataType::ProtoEmotion, truncatedVarint,
         "Battle message dropped: ProtoEmotion from actor 2 does not parse (1 bytes)"},
        {"ProtoSPUp that does not parse", kOther, PhotonDataType::ProtoSPUp, truncatedVarint,
         "Battle message dropped: ProtoSPUp from actor 2 does not parse (1 bytes)"},
        {"ProtoDamageUp that does not parse", kOther, PhotonDataType::ProtoDamageUp, truncatedVarint,
         "Battle message dropped: ProtoDamageUp from actor 2 does not parse (1 bytes)"},
        {"ProtoBattleTime that does not parse", kOther, PhotonDataType::ProtoBattleTime, truncatedVarint,
         "Battle message dropped: ProtoBattleTime from actor 2 does not parse (1 bytes)"},
        {"content that is text", kOther, PhotonDataType::ProtoSPUp, std::string("0803"),
         "Battle message dropped: the content of ProtoSPUp from actor 2 is not a byte array"},
        {"content that is missing", kOther, PhotonDataType::ProtoBattleLoadComplete, std::any(),
         "Battle message dropped: the content of ProtoBattleLoadComplete from actor 2 is not a byte array"},
        {"card use of an unknown fighter", kOther, PhotonDataType::ProtoUseCard,
         Bytes(PhotonData_ProtoUseCard(9, kNormalAttack, 1)),
         "Battle message dropped: ProtoUseCard from actor 2: names fighter 9, who is in neither slot"},
        {"outcome of an unknown fighter", kOther, PhotonDataType::ProtoApplyCard,
         Bytes(PhotonData_ProtoApplyCard(9, kNormalAttack, 1, {})),
         "Battle message dropped: ProtoApplyCard from actor 2: names fighter 9, who is in neither slot"},
        {"turn end of an unknown fighter", kOther, PhotonDataType::ProtoTurnEnd,
         Bytes(PhotonData_ProtoTurnEnd(9, 1, {})),
         "Battle message dropped: ProtoTurnEnd from actor 2: names fighter 9, who is in neither slot"},
        {"purchase by a client that plays no fighter", 9, PhotonDataType::ProtoBuyShop,
         Bytes(PhotonData_ProtoBuyShop(0)),
         "Battle message dropped: ProtoBuyShop from actor 9: it plays neither fighter"},
        {"new shop of a client that plays no fighter", 9, PhotonDataType::ProtoResetShop,
         Bytes(PhotonData_ProtoResetShop({})),
         "Battle message dropped: ProtoResetShop from actor 9: it plays neither fighter"},
        {"give-up by a client that plays no fighter", 9, PhotonDataType::ProtoBattleGiveUP,
         std::vector<uint8_t>{},
         "Battle message dropped: ProtoBattleGiveUP from actor 9: it plays neither fighter"},
        {"normal attack asked for by a client that plays no fighter", 9, PhotonDataType::ProtoUseCard,
         Bytes(PhotonData_ProtoUseCard(kOther, kNormalAttack, 1)),
         "Battle message dropped: ProtoUseCard from actor 9: it plays neither fighter"},
        {"outcome from a client that plays no fighter", 9, PhotonDataType::ProtoApplyCard,
         Bytes(PhotonData_ProtoApplyCard(kOther, kNormalAttack, 1, {})),
         "Battle message dropped: ProtoApplyCard from actor 9: it plays neither fighter"},
        {"turn end from a client that plays no fighter", 9, PhotonDataType::ProtoTurnEnd,
         Bytes(PhotonData_ProtoTurnEnd(kOther, 1, {})),
         "Battle message dropped: ProtoTurnEnd from actor 9: it plays neither fighter"},
        {"clock that is not a number", kOther, PhotonDataType::ProtoBattleTime,
         Bytes(PhotonData_ProtoBattleTime(std::nanf(""))),
         "Battle message dropped: ProtoBattleTime from actor 2: the clock is not a finite number"},
        {"damage-up without end", kOther, PhotonDataType::ProtoDamageUp,
         Bytes(PhotonData_ProtoDamageUp(std::numeric_limits<float>::infinity())),
         "Battle message dropped: ProtoDamageUp from actor 2: the damage-up is not a finite number"},
        {"SP income beyond its maximum", kOther, PhotonDataType::ProtoSPUp, Bytes(PhotonData_ProtoSPUp(5)),
         "Battle message dropped: ProtoSPUp from actor 2: SP income 5 is above its maximum 4"},
        {"emoticon 0", kOther, PhotonDataType::ProtoEmotion, Bytes(PhotonData_ProtoEmotion(0)),
         "Battle message dropped: ProtoEmotion from actor 2: emoticon 0 is not one of 1 to 5"},
        {"emoticon 6", kOther, PhotonDataType::ProtoEmotion, Bytes(PhotonData_ProtoEmotion(6)),
         "Battle message dropped: ProtoEmotion from actor 2: emoticon 6 is not one of 1 to 5"},
        {"purchase of a shop place that holds no card", kOther, PhotonDataType::ProtoBuyShop,
         Bytes(PhotonData_ProtoBuyShop(7)),
         "Battle message dropped: ProtoBuyShop from actor 2: shop place 7 holds no card"},
        {"card use from an inventory place that holds no card", kOther, PhotonDataType::ProtoUseCard,
         Bytes(PhotonData_ProtoUseCard(kOther, Pack(kStat, 1, 0), 1)),
         "Battle message dropped: ProtoUseCard from actor 2: inventory place 0 of fighter 2 holds no card"},
        {"SP step from a client that plays no fighter", 9, PhotonDataType::ProtoSPUp,
         Bytes(PhotonData_ProtoSPUp(4)),
         "Battle message dropped: ProtoSPUp from actor 9: it plays neither fighter"},
        {"damage step from a client that plays no fighter", 9, PhotonDataType::ProtoDamageUp,
         Bytes(PhotonData_ProtoDamageUp(20.0f)),
         "Battle message dropped: ProtoDamageUp from actor 9: it plays neither fighter"},
        {"clock from a client that plays no fighter", 9, PhotonDataType::ProtoBattleTime,
         Bytes(PhotonData_ProtoBattleTime(60.0f)),
         "Battle message dropped: ProtoBattleTime from actor 9: it plays neither fighter"},
        {"emoticon from a client that plays no fighter", 9, PhotonDataType::ProtoEmotion,
         Bytes(PhotonData_ProtoEmotion(3)),
         "Battle message dropped: ProtoEmotion from actor 9: it plays neither fighter"},
    };
    // A fresh battle for each row, so that the values compared below are the starting ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartBattle();
        // Raised by code and raw content rather than as a message object, since several rows hold
        // content that no message object would produce.
        room.Raise(c.sender, static_cast<uint8_t>(c.type), c.content);
        // Started after StartBattle, so that lines written during the load do not count towards
        // the one expected line.
        LogCapture log;
        Frame();
        // The full list is compared: the text must match and there must be no second line, so a
        // message refused at one check must not go on to fail at another.
        EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{c.log});
        EXPECT_EQ(Queued(), 0u);
        // A refused give-up must not end the battle, and a refused user must not load it again.
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_DOING);
        // From here on the starting values are checked: SP and SP income of 2, no started use,
        // both receive indices at 0, and damage-up, clock and emoticon at 0. Each would move if
        // one of the messages above were applied in spite of its error line.
        EXPECT_EQ(battle.GetEnemy().GetSP(), 2);
        EXPECT_TRUE(StartedUses().empty());
        EXPECT_EQ(battle.GetEnemy().GetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK), 0);
        EXPECT_EQ(battle.GetEnemy().GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END), 0);
        EXPECT_EQ(battle.GetPlayer().GetSPUp(), 2);
        EXPECT_EQ(battle.GetDamageUp(), 0.0f);
        EXPECT_EQ(battle.GetBattleTime(), 0.0f);
        EXPECT_EQ(battle.GetEmoticonEnemy(), 0);
    }
}

// Shop draws outside the deck, or too few of them, make a fighter the game could not have
// announced: it is not loaded.
TEST_F(DropTest, ShopDrawsOutsideTheDeckKeepTheFighterFromLoading) {
    // index and draw replace one shop draw; keep is the number of draws left in the list
    // afterwards.
    struct Case {
        const char* name;
        int index;
        int draw;
        int keep;
        const char* log;
    };
    // The first two cases keep 8 draws, so the changed one at index 1 or 3 is still in the list.
    // The third writes a plain 0 and cuts the list to 4, one short of the five shop places, so
    // that its length alone is wrong.
    for (const Case& c : {Case{"a draw past the deck", 1, 8, 8, "shop draw 8 is outside the deck"},
                          Case{"a draw below it", 3, -1, 8, "shop draw -1 is outside the deck"},
                          Case{"four draws", 0, 0, 4, "4 shop draws for 5 places"}}) {
        SCOPED_TRACE(c.name);
        Restart();
        ProtoBattleUser other = MakeUser(kOther);
        other.set_listshoprandomindex(c.index, c.draw);
        other.mutable_listshoprandomindex()->Truncate(c.keep);
        // This client's own user is good and comes first. The other's would be the second user,
        // the one that starts the load, so its refusal is what keeps the battle in NONE.
        room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
        room.Raise(kOther, PhotonData_ProtoBattleUser(other));
        LogCapture log;
        // With two good users the load begins in the first frame. The further frames show that it
        // does not begin late and that the dropped message is not tried again, which would add an
        // error line per frame.
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        EXPECT_EQ(battle.GetBattleState(), BATTLE_STATE::NONE);
        EXPECT_EQ(log.Messages(LogLevel::Error),
                  std::vector<std::string>{
                      std::string("Battle message dropped: ProtoBattleUser from actor 2: ") + c.log});
    }
}

// A result that does not parse is dropped when it arrives; only this client's own then counts.
TEST_F(DropTest, AResultThatDoesNotParseIsDroppedWhenItArrives) {
    StartBattle();
    LogCapture log;
    // Results normally wait in the queue for the end of the battle. One that cannot be parsed has
    // nothing to wait for and has to be gone while the battle is still running.
    room.Raise(kOther, static_cast<uint8_t>(PhotonDataType::ProtoBattleResult), std::vector<uint8_t>{0x08});
    Frame();
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_EQ(Queued(), 0u);
    // Ends the battle from this client's side and raises its result, which the room then returns
    // in the next frame.
    battle.SendBattleEnd(BATTLE_RESULT::WIN);
    Frame();
    // One result in the list means that the dropped one left no empty entry behind, which could
    // otherwise be compared with the real one.
    EXPECT_TRUE(battle.GetBattleResultList().size() == 1u) << "only this client's own result counts";
}

TEST_F(DropTest, AResultFromAClientThatPlaysNoFighterDoesNotCount) {
    StartBattle();
    // Actor 9 names itself the winner over this client. If this counted, it would be compared with
    // this client's own win below and the two would disagree.
    room.Raise(9, PhotonData_ProtoBattleResult(9, kMe));
    battle.SendBattleEnd(BATTLE_RESULT::WIN);
    // The capture starts after both results are raised, so the single expected line comes from the
    // frame that takes them.
    LogCapture log;
    Frame();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Battle message dropped: ProtoBattleResult from actor 9: it plays "
                                       "neither fighter"});
    ASSERT_EQ(battle.GetBattleResultList().size(), 1u);
    // The entry left is this client's own, as it names kMe and not 9 as the winner.
    EXPECT_EQ(battle.GetBattleResultList()[0].m_nWinUID, kMe);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(DropTest, ACodeNoPassHandlesDoesNotKeepARejoinGoing) {
    StartBattle();
    battle.EnterReJoin();
    // 42 lies among the battle codes that have no message type, so it is dropped on delivery and
    // never reaches the queue. In the queue no pass would take it out, and the rejoin would wait
    // for it without end.
    room.Raise(kOther, 42, std::vector<uint8_t>{0x08, 0x01});
    Frame();
    // The same frame that meets the code finds the queue empty, and as the battle is running, the
    // rejoin can end in it.
    EXPECT_EQ(Queued(), 0u);
    EXPECT_FALSE(battle.GetReJoin()) << "the replay ends on the empty queue";
}

// Only the client that plays a fighter may play its cards; anyone may ask for a normal attack.
TEST_F(DropTest, CardUsesComeOnlyFromTheFighterClient) {
    struct Case {
        const char* name;
        bool aiMode;
        int32_t sender;
        int32_t fighter;
        int32_t skillValue;
        bool accepted;
    };
    // The stat card is used because neither an action nor a stun can hold it, so a use that does
    // not start was refused and not just delayed. The last row is the exception to the sender
    // rule: against the computer, this client plays both fighters.
    const Case cases[] = {
        {"the other client plays its own card", false, kOther, kOther, Pack(kStat, 1, 0), true},
        {"this client plays its own card", false, kMe, kMe, Pack(kStat, 1, 0), true},
        {"this client plays the other's card", false, kMe, kOther, Pack(kStat, 1, 0), false},
        {"the other client plays this client's card", false, kOther, kMe, Pack(kStat, 1, 0), false},
        {"this client asks for the other's normal attack", false, kMe, kOther, kNormalAttack, true},
        {"the other client asks for this client's normal attack", false, kOther, kMe, kNormalAttack, true},
        {"this client plays the computer's card", true, kMe, kMe + 1, Pack(kStat, 1, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Set after Restart and before the battle starts, because the mode decides how the battle
        // loads.
        battle.SetAIMode(c.aiMode);
        if (c.aiMode) {
            StartBattleAI();
        } else {
            StartBattle();
            room.Raise(kOther, PhotonData_ProtoBuyShop(1));  // kStat into the other's place 0
            // Both fighters get the card, so that a refused use cannot be explained by an empty
            // inventory place.
            room.Raise(kMe, PhotonData_ProtoBuyShop(1));     // and into this client's
            Frame();
            ASSERT_EQ(battle.GetEnemy().GetInven()[0].m_nCardID, kStat);
            ASSERT_EQ(battle.GetPlayer().GetInven()[0].m_nCardID, kStat);
        }
        room.Raise(c.sender, PhotonData_ProtoUseCard(c.fighter, c.skillValue, 1));
        LogCapture log;
        Frame();
        // A refusal shows in three ways: no started use, one error line and an empty queue. An
        // accepted use also leaves the queue empty, so the queue alone would not tell them apart.
        EXPECT_EQ(StartedUses().size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), c.accepted ? 0u : 1u);
        EXPECT_EQ(Queued(), 0u);
        if (!c.aiMode) {
            // A refused use takes no card from the other's inventory either.
            const bool played = c.accepted && c.fighter == kOther && c.skillValue != kNormalAttack;
            // The other's place 0 is emptied in the first row alone. A normal attack takes no
            // card, this client's own stat card comes from its own inventory, and the refused rows
            // leave kStat where it was.
            EXPECT_EQ(battle.GetEnemy().GetInven()[0].IsEmpty(), played);
        }
    }
}

}  // namespace
