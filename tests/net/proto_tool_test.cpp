/*
 * Runs the command-line tool's proto command as a user would and judges it by its exit status and
 * printed output. Messages go in and out as JSON on one side and as lowercase hex on the other.
 * Fixed pairs and refused inputs come first; then protoc serves as an independent second opinion,
 * with its bytes fed to the tool and the tool's bytes fed back to protoc. Those exchanges share
 * two temporary files that each protoc call overwrites, so the calls must run one after another.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "HexText.h"
#include "ToolRun.h"

namespace {

TEST(ProtoToolTest, EncodesAndDecodesByNameOrCode) {
    struct Case {
        const char* args;
        const char* out;
    };
    // A message may be given by name or by number: 5 takes the fields of ProtoBattleResult and 9
    // those of ProtoApplyCard. Fields at their default are dropped, so the first case is only 08
    // 01, field 1 with value 1. In 0a0301ac02, 0a is field 1 with a length, 03 the length, 01 the
    // first card and ac02 is 300. An empty message is a success that prints just a line break.
    const Case cases[] = {
        {"proto encode ProtoBattleUser '{\"NUID\":1,\"NCharLevel\":0,\"StrNickName\":\"\"}'", "0801\n"},
        {"proto encode 5 '{\"NWinUID\":-1,\"NLoseUID\":-1}'",
         "08ffffffffffffffffff0110ffffffffffffffffff01\n"},
        {"proto encode ProtoBattleGiveUP '{}'", "\n"},
        {"proto encode ProtoResetShop '{\"ListCardID\":[1,300]}'", "0a0301ac02\n"},
        {"proto decode ProtoBattleResult 08ffffffffffffffffff0110ffffffffffffffffff01",
         "{\"NWinUID\":-1,\"NLoseUID\":-1}\n"},
        {"proto decode 9 0a08080210ca843d180312020802",
         "{\"CUseCard\":{\"NUID\":2,\"NSkillValue\":1000010,\"NPacketIndex\":3},\"ListApplyInfo\":[{\"NBit\":"
         "2}]}\n"},
        {"proto decode ProtoClassTurnEndBuff 1001", "{\"BImmun\":true}\n"},
        {"proto decode 3 ''", "{}\n"},
    };
    for (const Case& c : cases) {
        const ToolOutput result = RunTool(c.args);
        EXPECT_EQ(result.status, 0) << c.args;
        EXPECT_EQ(result.out, c.out) << c.args;
    }
}

TEST(ProtoToolTest, RefusesBadInputWithoutOutput) {
    // In order: an unknown name, two numbers without a message, a field the message lacks, JSON
    // that breaks off, an odd count of hex digits, characters that are not hex, and a field tag
    // with no value after it.
    const char* cases[] = {
        "proto encode ProtoNothing '{}'",
        "proto encode 0 '{}'",
        "proto encode 15 '{}'",
        "proto encode ProtoBuyShop '{\"Index\":1}'",
        "proto encode ProtoBuyShop '{\"NIndex\":'",
        "proto decode ProtoBuyShop 0",
        "proto decode ProtoBuyShop zz",
        "proto decode ProtoBuyShop 08",
    };
    for (const char* args : cases) {
        const ToolOutput result = RunTool(args);
        EXPECT_EQ(result.status, 1) << args;
        EXPECT_EQ(result.out, "") << args;
    }
    // A missing argument gives 2, which scripts can tell apart from the 1 for data that can't be
    // converted.
    EXPECT_EQ(RunTool("proto encode ProtoBuyShop").status, 2);
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that can't be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// protoc reads the schema text itself (no generated code of ours) and writes or reads the
// message in protobuf's text form: what it and the tool exchange is the wire format alone.
std::string Protoc(const std::string& mode, const std::string& type, const std::string& input) {
    const std::string in = ::testing::TempDir() + "protoc_in";
    const std::string out = ::testing::TempDir() + "protoc_out";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before protoc reads it.
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = std::string(SPARKDUEL_PROTOC) + " --proto_path=" + SPARKDUEL_PROTO_DIR +
                                " --" + mode + "=" + type + " PhotonProto.txt < " + in + " > " + out;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(out);
}

TEST(ProtoToolTest, ExchangesBytesWithProtocOnTheSchema) {
    struct Case {
        const char* type;
        const char* text;  // protoc's text form
        const char* json;  // the tool's JSON of the same message
    };
    const Case cases[] = {
        {"ProtoBattleUser", "NUID: 1 NCharLevel: 0 StrNickName: \"\"", "{\"NUID\":1}"},
        {"ProtoBattleUser",
         "NUID: 2 NCharID: 1001 NCharLevel: 7 ListCardID: [31001, 11001] ListCardLevel: [1, 2] "
         "ListShopRandomIndex: [0, 7] StrNickName: \"kim\" NRating: 1500 ListStatCollection: [0.5, 12]",
         "{\"NUID\":2,\"NCharID\":1001,\"NCharLevel\":7,\"ListCardID\":[31001,11001],\"ListCardLevel\":[1,2],"
         "\"ListShopRandomIndex\":[0,7],\"StrNickName\":\"kim\",\"NRating\":1500,\"ListStatCollection\":[0.5,"
         "12]}"},
        {"ProtoBattleResult", "NWinUID: -1 NLoseUID: -1", "{\"NWinUID\":-1,\"NLoseUID\":-1}"},
        {"ProtoBattleGiveUP", "", "{}"},
        {"ProtoApplyCard",
         "CUseCard { NUID: 2 NSkillValue: 3100121 NPacketIndex: 4 } ListApplyInfo { NBit: 2 } "
         "ListApplyInfo { NBit: 1 FValue: 62 }",
         "{\"CUseCard\":{\"NUID\":2,\"NSkillValue\":3100121,\"NPacketIndex\":4},"
         "\"ListApplyInfo\":[{\"NBit\":2},{\"NBit\":1,\"FValue\":62}]}"},
        {"ProtoTurnEnd",
         "NUID: 1 NPacketIndex: 3 ListBuff { NSkillValue: 3100820 BImmun: true FValue: 15.5 }",
         "{\"NUID\":1,\"NPacketIndex\":3,\"ListBuff\":[{\"NSkillValue\":3100820,\"BImmun\":true,\"FValue\":"
         "15.5}]}"},
        {"ProtoDamageUp", "FDamage: 40", "{\"FDamage\":40}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string theirs = Hex(Protoc("encode", c.type, c.text));
        // The quotes keep the argument present when the hex is empty, as for ProtoBattleGiveUP.
        const ToolOutput decoded = RunTool(std::string("proto decode ") + c.type + " '" + theirs + "'");
        EXPECT_EQ(decoded.status, 0);
        EXPECT_EQ(decoded.out, std::string(c.json) + "\n");

        const ToolOutput encoded = RunTool(std::string("proto encode ") + c.type + " '" + c.json + "'");
        // Must hold before going on, since stoi below throws on text that is not hex.
        ASSERT_EQ(encoded.status, 0);
        EXPECT_EQ(encoded.out, theirs + "\n") << "the same message, the same bytes";
        std::string ours;
        // The bound leaves out the final line break: for "0801\n", of size 5, pairs are read at 0
        // and 2, and at 4 the loop stops.
        for (size_t i = 0; i + 1 < encoded.out.size(); i += 2) {
            ours += static_cast<char>(std::stoi(encoded.out.substr(i, 2), nullptr, 16));
        }
        EXPECT_EQ(Hex(Protoc("encode", c.type, Protoc("decode", c.type, ours))), theirs)
            << "protoc reads our bytes as the same message";
    }
}

}  // namespace
