/*
 * Checks what the message classes put on the wire. A table builds one message of each kind,
 * compares its type code, and parses its bytes back with the matching protobuf class to compare
 * the values. The two messages without values must give no bytes at all. A second test fixes the
 * text of the send log, whose sizes follow from the protobuf encoding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleCardInfo.h"
#include "net/PhotonData_ProtoApplyCard.h"
#include "net/PhotonData_ProtoBattleGiveUP.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleResult.h"
#include "net/PhotonData_ProtoBattleTime.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoDamageUp.h"
#include "net/PhotonData_ProtoEmotion.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "net/PhotonData_ProtoSPUp.h"
#include "net/PhotonData_ProtoTableAICardID.h"
#include "net/PhotonData_ProtoTurnEnd.h"
#include "net/PhotonData_ProtoUseCard.h"

namespace {

// Parses the message's bytes as T. A failed parse is recorded with EXPECT and the message is still
// returned, so the value checks that follow run on whatever was read.
template <class T>
T Parsed(const PhotonData& data) {
    T msg;
    EXPECT_TRUE(msg.ParseFromArray(data.GetSendData().data(), static_cast<int>(data.GetSendData().size())));
    return msg;
}

// Builds shop places from card IDs, where -1 is passed through like any other ID.
std::vector<BattleCardInfo> Shop(std::initializer_list<int32_t> ids) {
    std::vector<BattleCardInfo> shop;
    for (int32_t id : ids) {
        BattleCardInfo place;
        place.m_nCardID = id;
        place.m_nGrade = 2;  // only the card ID travels
        shop.push_back(place);
    }
    return shop;
}

TEST(PhotonDataTest, EachMessageCarriesItsCodeAndItsValues) {
    struct Case {
        // Builds the message when the loop reaches the row, and hands it over as the base class,
        // so the checks go through the common interface.
        std::function<std::unique_ptr<PhotonData>()> make;
        PhotonDataType type;
        std::function<void(const PhotonData&)> check;
    };
    // The rows capture these messages by reference, so they must live until the loop below has
    // run.
    ProtoBattleUser user;
    user.set_nuid(3);
    user.set_strnickname("kim");
    ProtoClassApplyCardInfo hit;
    hit.set_nbit(1);
    hit.set_fvalue(62.0f);
    ProtoClassTurnEndBuff bomb;
    // A packed value: 3100820 is card 31008, grade 2, index 0.
    bomb.set_nskillvalue(3100820);
    bomb.set_fvalue(30.0f);

    const Case cases[] = {
        {[&] { return std::make_unique<PhotonData_ProtoBattleUser>(user); }, PhotonDataType::ProtoBattleUser,
         [&](const PhotonData& d) {
             // Comparing the serialised forms covers the fields set above and would also show one
             // that was added on the way.
             EXPECT_EQ(Parsed<ProtoBattleUser>(d).SerializeAsString(), user.SerializeAsString());
         }},
        {[] { return std::make_unique<PhotonData_ProtoTableAICardID>(12); },
         PhotonDataType::ProtoTableAICardID,
         [](const PhotonData& d) { EXPECT_EQ(Parsed<ProtoTableAICardID>(d).naicardid(), 12); }},
        {[] { return std::make_unique<PhotonData_ProtoBattleLoadComplete>(); },
         PhotonDataType::ProtoBattleLoadComplete,
         [](const PhotonData& d) { EXPECT_TRUE(d.GetSendData().empty()); }},
        {[] { return std::make_unique<PhotonData_ProtoBattleGiveUP>(); }, PhotonDataType::ProtoBattleGiveUP,
         [](const PhotonData& d) { EXPECT_TRUE(d.GetSendData().empty()); }},
        {[] { return std::make_unique<PhotonData_ProtoBattleResult>(2, 1); },
         PhotonDataType::ProtoBattleResult,
         [](const PhotonData& d) {
             EXPECT_EQ(Parsed<ProtoBattleResult>(d).nwinuid(), 2);
             EXPECT_EQ(Parsed<ProtoBattleResult>(d).nloseuid(), 1);
         }},
        {[] {
             return std::make_unique<PhotonData_ProtoResetShop>(Shop({31001, -1, 11002}));
         },
         PhotonDataType::ProtoResetShop,
         [](const PhotonData& d) {
             const auto msg = Parsed<ProtoResetShop>(d);
             // The -1 must arrive in its position: if it were left out, 11002 would move from
             // place 2 to place 1.
             EXPECT_EQ(std::vector<int32_t>(msg.listcardid().begin(), msg.listcardid().end()),
                       (std::vector<int32_t>{31001, -1, 11002}));
         }},
        {[] { return std::make_unique<PhotonData_ProtoBuyShop>(4); }, PhotonDataType::ProtoBuyShop,
         [](const PhotonData& d) { EXPECT_EQ(Parsed<ProtoBuyShop>(d).nindex(), 4); }},
        {[] { return std::make_unique<PhotonData_ProtoUseCard>(2, 3100121, 5); },
         PhotonDataType::ProtoUseCard,
         [](const PhotonData& d) {
             const auto msg = Parsed<ProtoUseCard>(d);
             EXPECT_EQ(msg.nuid(), 2);
             // Card 31001, grade 2, index 1, still packed: the message carries the value without
             // splitting it.
             EXPECT_EQ(msg.nskillvalue(), 3100121);
             EXPECT_EQ(msg.npacketindex(), 5);
         }},
        {[&] {
             return std::make_unique<PhotonData_ProtoApplyCard>(1, 1000010, 7, std::vector{hit, hit});
         },
         PhotonDataType::ProtoApplyCard,
         [](const PhotonData& d) {
             const auto msg = Parsed<ProtoApplyCard>(d);
             EXPECT_EQ(msg.cusecard().nuid(), 1);
             EXPECT_EQ(msg.cusecard().nskillvalue(), 1000010);
             EXPECT_EQ(msg.cusecard().npacketindex(), 7);
             // Guards the access to entry 1 below. Inside a lambda the ASSERT leaves only this
             // check, and the loop goes on to the next row.
             ASSERT_EQ(msg.listapplyinfo_size(), 2);
             // Looks at the second entry, so a list cut down to its first hit would not pass.
             EXPECT_EQ(msg.listapplyinfo(1).nbit(), 1);
             EXPECT_EQ(msg.listapplyinfo(1).fvalue(), 62.0f);
         }},
        {[&] { return std::make_unique<PhotonData_ProtoTurnEnd>(2, 9, std::vector{bomb}); },
         PhotonDataType::ProtoTurnEnd,
         [](const PhotonData& d) {
             const auto msg = Parsed<ProtoTurnEnd>(d);
             EXPECT_EQ(msg.nuid(), 2);
             EXPECT_EQ(msg.npacketindex(), 9);
             ASSERT_EQ(msg.listbuff_size(), 1);
             EXPECT_EQ(msg.listbuff(0).nskillvalue(), 3100820);
             EXPECT_EQ(msg.listbuff(0).fvalue(), 30.0f);
         }},
        {[] { return std::make_unique<PhotonData_ProtoEmotion>(5); }, PhotonDataType::ProtoEmotion,
         [](const PhotonData& d) { EXPECT_EQ(Parsed<ProtoEmotion>(d).nindex(), 5); }},
        {[] { return std::make_unique<PhotonData_ProtoSPUp>(3); }, PhotonDataType::ProtoSPUp,
         [](const PhotonData& d) { EXPECT_EQ(Parsed<ProtoSPUp>(d).nsp(), 3); }},
        {[] { return std::make_unique<PhotonData_ProtoDamageUp>(40.0f); }, PhotonDataType::ProtoDamageUp,
         [](const PhotonData& d) { EXPECT_EQ(Parsed<ProtoDamageUp>(d).fdamage(), 40.0f); }},
        {[] { return std::make_unique<PhotonData_ProtoBattleTime>(2.5f); }, PhotonDataType::ProtoBattleTime,
         [](const PhotonData& d) { EXPECT_EQ(Parsed<ProtoBattleTime>(d).ftime(), 2.5f); }},
    };
    for (const Case& c : cases) {
        const auto data = c.make();
        SCOPED_TRACE(EnumName(c.type));
        // The type code travels beside the bytes and is not part of them, so it needs a check of
        // its own.
        EXPECT_EQ(data->GetDataType(), c.type);
        c.check(*data);
    }
}

TEST(PhotonDataTest, SendLogNamesTheTypeAndSize) {
    // Two bytes: one for the tag of the field and one for the value 4, which fits in a single
    // varint byte.
    EXPECT_EQ(PhotonData_ProtoBuyShop(4).GetSendDataLog(), "ProtoType: ProtoBuyShop, DataSize: 2");
    // A negative int32 is sign-extended to 64 bits and takes a ten-byte varint. With its one-byte
    // tag each -1 needs 11 bytes, and the two together 22.
    EXPECT_EQ(PhotonData_ProtoBattleResult(-1, -1).GetSendDataLog(),
              "ProtoType: ProtoBattleResult, DataSize: 22");
    // Without data the log shows NONE and NULL in place of a type and a size, although GetDataType
    // still gives the real type, as the table above checks.
    EXPECT_EQ(PhotonData_ProtoBattleLoadComplete().GetSendDataLog(), "ProtoType: NONE, DataSize: NULL");
}

}  // namespace
