/*
 * Pins down the wire format of the messages generated from PhotonProto.txt, with no network
 * involved. Small builder functions fill sample messages, whose serialized bytes are compared with
 * hex written out by hand; a changed value in a builder therefore needs its hex changed too. Two
 * further tests parse bytes that these builders would not produce. The last ones read the schema
 * through its descriptors, so that a renumbered, renamed or retyped field fails even where no
 * sample uses it.
 */
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"

#include "HexText.h"

namespace {

// The level and the nickname are set on purpose, but to their defaults, so neither may appear:
// only 0801 is written.
ProtoBattleUser SmallUser() {
    ProtoBattleUser user;
    user.set_nuid(1);
    user.set_ncharlevel(0);
    user.set_strnickname("");
    return user;
}

// Covers each kind of encoding the message uses. The two cards share one packed entry, 2205 99f201
// f955: the tag of field 4, five bytes, then 31001 and 11001. The nickname is one character of
// three UTF-8 bytes, so its length is 3, and 0.5 is stored little-endian as 0000003f.
ProtoBattleUser FullUser() {
    ProtoBattleUser user;
    user.set_nuid(1);
    user.set_ncharid(1001);
    user.add_listcardid(31001);
    user.add_listcardid(11001);
    user.set_strnickname("가");
    user.set_nrating(1000);
    user.add_liststatcollection(0.5f);
    return user;
}

// An int32 of -1 is widened to 64 bits before encoding, which gives nine ff bytes and a final 01
// for each field.
ProtoBattleResult Draw() {
    ProtoBattleResult result;
    result.set_nwinuid(-1);
    result.set_nloseuid(-1);
    return result;
}

ProtoApplyCard Miss() {
    ProtoApplyCard apply;
    apply.mutable_cusecard()->set_nuid(2);
    apply.mutable_cusecard()->set_nskillvalue(10000 * 100 + 10);
    apply.mutable_cusecard()->set_npacketindex(3);
    // The returned pointer belongs to the parent message and must not be deleted. The value of 0
    // set through it is a default, so the entry shrinks to 1202 0802: two bytes holding only NBit.
    ProtoClassApplyCardInfo* info = apply.add_listapplyinfo();
    info->set_nbit(2);
    info->set_fvalue(0.0f);
    return apply;
}

ProtoTurnEnd ImmuneTurn() {
    ProtoTurnEnd turn;
    turn.set_nuid(1);
    turn.set_npacketindex(4);
    // The nested entry is 0c, twelve bytes, long: five for the skill value, two for the flag and
    // five for the float 15, whose bytes are 00007041.
    ProtoClassTurnEndBuff* buff = turn.add_listbuff();
    buff->set_nskillvalue(3100121);
    buff->set_bimmun(true);
    buff->set_fvalue(15.0f);
    return turn;
}

ProtoDamageUp DamageUp() {
    ProtoDamageUp up;
    up.set_fdamage(20.0f);
    return up;
}

// The bytes every proto3 implementation writes for these messages, worked out from the encoding
// rules: defaults are absent, negative int32 are ten-byte varints, repeated scalars are packed.
TEST(WireTest, MessagesSerializeToTheStandardBytes) {
    struct Case {
        const char* name;
        // Held as a string with its own length because the bytes can include zeros, as in the
        // floats; the hex beside it is plain text.
        std::string bytes;
        const char* hex;
    };
    // A tag is the field number times 8 plus the wire type: 08 is field 1 as a varint, 0d field 1
    // as four fixed bytes, 22 field 4 with a length. A message without set fields is zero bytes
    // long.
    const Case cases[] = {
        {"user with level 0 and no nickname", SmallUser().SerializeAsString(), "0801"},
        {"full user", FullUser().SerializeAsString(), "080110e907220599f201f9553a03eab08040e8074a040000003f"},
        {"draw", Draw().SerializeAsString(), "08ffffffffffffffffff0110ffffffffffffffffff01"},
        {"load complete", ProtoBattleLoadComplete().SerializeAsString(), ""},
        {"give up", ProtoBattleGiveUP().SerializeAsString(), ""},
        {"miss", Miss().SerializeAsString(), "0a08080210ca843d180312020802"},
        {"immune turn end", ImmuneTurn().SerializeAsString(), "080110041a0c08d99bbd0110011d00007041"},
        {"damage up", DamageUp().SerializeAsString(), "0d0000a041"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(c.bytes), c.hex) << c.name;
    }
}

TEST(WireTest, UnpackedRepeatedScalarsAreRead) {
    // Field 4 written one element at a time, as a proto2-era writer may.
    ProtoBattleUser user;
    // The tag 20 is field 4 as a single varint and comes twice, first with 05, then with c017,
    // which is 64 + 23 * 128 = 3008. Both have to land in the list, in this order.
    ASSERT_TRUE(user.ParseFromString(Unhex("200520c017")));
    ASSERT_EQ(user.listcardid_size(), 2);
    EXPECT_EQ(user.listcardid(0), 5);
    EXPECT_EQ(user.listcardid(1), 3008);
}

TEST(WireTest, UnknownFieldsSurviveADecodeAndReEncode) {
    const std::string bytes = Unhex("0801a00607");  // NIndex 1 and field 100 = 7
    ProtoBuyShop buy;
    ASSERT_TRUE(buy.ParseFromString(bytes));
    EXPECT_EQ(buy.nindex(), 1);
    // The tag a006 is 800, field 100 as a varint. Its value 7 must be written back after the known
    // field, so a message from a client with a larger schema passes through unchanged.
    EXPECT_EQ(Hex(buy.SerializeAsString()), Hex(bytes));
}

TEST(WireTest, TheSchemaIsTheOneFileEveryClientShares) {
    const google::protobuf::FileDescriptor* file = ProtoBattleUser::descriptor()->file();
    EXPECT_EQ(file->name(), "PhotonProto.txt");
    EXPECT_EQ(file->package(), "");
    EXPECT_EQ(file->dependency_count(), 0);
    EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
    // The table in the next test lists the same 17 messages but would not notice an added one;
    // this count does.
    EXPECT_EQ(file->message_type_count(), 17);
    EXPECT_EQ(ProtoDebugBattleWin::descriptor()->field_count(), 0);
    EXPECT_EQ(file->options().SerializeAsString(), "");
}

// Every field of the protocol by message, number, name and type: a client built by anyone from
// these finds ours where it expects them.
TEST(WireTest, EveryFieldHasItsNumberNameAndType) {
    using FD = google::protobuf::FieldDescriptor;
    struct Field {
        int number;
        const char* name;
        FD::Type type;
        bool repeated;
        // Compared only for message fields; for scalars it stays empty.
        const char* messageType;
    };
    struct Message {
        const char* name;
        std::vector<Field> fields;
    };
    const Message messages[] = {
        {"ProtoBattleUser",
         {{1, "NUID", FD::TYPE_INT32, false, ""},
          {2, "NCharID", FD::TYPE_INT32, false, ""},
          {3, "NCharLevel", FD::TYPE_INT32, false, ""},
          {4, "ListCardID", FD::TYPE_INT32, true, ""},
          {5, "ListCardLevel", FD::TYPE_INT32, true, ""},
          {6, "ListShopRandomIndex", FD::TYPE_INT32, true, ""},
          {7, "StrNickName", FD::TYPE_STRING, false, ""},
          {8, "NRating", FD::TYPE_INT32, false, ""},
          {9, "ListStatCollection", FD::TYPE_FLOAT, true, ""}}},
        {"ProtoTableAICardID", {{1, "NAICardID", FD::TYPE_INT32, false, ""}}},
        {"ProtoBattleLoadComplete", {}},
        {"ProtoBattleGiveUP", {}},
        {"ProtoBattleResult",
         {{1, "NWinUID", FD::TYPE_INT32, false, ""}, {2, "NLoseUID", FD::TYPE_INT32, false, ""}}},
        {"ProtoResetShop", {{1, "ListCardID", FD::TYPE_INT32, true, ""}}},
        {"ProtoBuyShop", {{1, "NIndex", FD::TYPE_INT32, false, ""}}},
        {"ProtoUseCard",
         {{1, "NUID", FD::TYPE_INT32, false, ""},
          {2, "NSkillValue", FD::TYPE_INT32, false, ""},
          {3, "NPacketIndex", FD::TYPE_INT32, false, ""}}},
        {"ProtoApplyCard",
         {{1, "CUseCard", FD::TYPE_MESSAGE, false, "ProtoUseCard"},
          {2, "ListApplyInfo", FD::TYPE_MESSAGE, true, "ProtoClassApplyCardInfo"}}},
        {"ProtoClassApplyCardInfo",
         {{1, "NBit", FD::TYPE_INT32, false, ""}, {2, "FValue", FD::TYPE_FLOAT, false, ""}}},
        {"ProtoTurnEnd",
         {{1, "NUID", FD::TYPE_INT32, false, ""},
          {2, "NPacketIndex", FD::TYPE_INT32, false, ""},
          {3, "ListBuff", FD::TYPE_MESSAGE, true, "ProtoClassTurnEndBuff"}}},
        {"ProtoClassTurnEndBuff",
         {{1, "NSkillValue", FD::TYPE_INT32, false, ""},
          {2, "BImmun", FD::TYPE_BOOL, false, ""},
          {3, "FValue", FD::TYPE_FLOAT, false, ""}}},
        {"ProtoEmotion", {{1, "NIndex", FD::TYPE_INT32, false, ""}}},
        {"ProtoSPUp", {{1, "NSP", FD::TYPE_INT32, false, ""}}},
        {"ProtoDamageUp", {{1, "FDamage", FD::TYPE_FLOAT, false, ""}}},
        {"ProtoBattleTime", {{1, "FTime", FD::TYPE_FLOAT, false, ""}}},
        {"ProtoDebugBattleWin", {}},
    };
    const google::protobuf::FileDescriptor* file = ProtoBattleUser::descriptor()->file();
    for (const Message& m : messages) {
        SCOPED_TRACE(m.name);
        const google::protobuf::Descriptor* descriptor = file->FindMessageTypeByName(m.name);
        ASSERT_NE(descriptor, nullptr);
        // Looking up the listed fields can't reveal one that is not listed, so the count has to
        // agree as well.
        ASSERT_EQ(descriptor->field_count(), static_cast<int>(m.fields.size()));
        for (const Field& f : m.fields) {
            SCOPED_TRACE(f.name);
            const FD* field = descriptor->FindFieldByNumber(f.number);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->name(), f.name);
            EXPECT_EQ(field->type(), f.type);
            EXPECT_EQ(field->is_repeated(), f.repeated);
            // Message fields are left out because a single one does track whether it is set. A
            // scalar marked optional would do so too, and its zero would then be written.
            if (f.type != FD::TYPE_MESSAGE) {
                EXPECT_FALSE(field->has_presence()) << "a scalar at its default must not be written";
            }
            // Only numeric, bool and enum lists can be packed, so lists of messages such as
            // ListBuff are skipped.
            if (field->is_repeated() && field->is_packable()) {
                EXPECT_TRUE(field->is_packed());
            }
            if (f.type == FD::TYPE_MESSAGE) {
                EXPECT_EQ(field->message_type()->full_name(), f.messageType);
            }
        }
    }
}

}  // namespace
