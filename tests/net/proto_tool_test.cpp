#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Output {
    int status;
    std::string out;
};

// The tool as an operator runs it.
Output RunTool(const std::string& args) {
    const std::string command = std::string(SPARKDUEL_TOOL) + " " + args + " 2>/dev/null";
    Output result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        result.out += buffer.data();
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(ProtoToolTest, EncodesAndDecodesByNameOrCode) {
    struct Case {
        const char* args;
        const char* out;
    };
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
        const Output result = RunTool(c.args);
        EXPECT_EQ(result.status, 0) << c.args;
        EXPECT_EQ(result.out, c.out) << c.args;
    }
}

TEST(ProtoToolTest, RefusesBadInputWithoutOutput) {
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
        const Output result = RunTool(args);
        EXPECT_EQ(result.status, 1) << args;
        EXPECT_EQ(result.out, "") << args;
    }
    EXPECT_EQ(RunTool("proto encode ProtoBuyShop").status, 2);
}

}  // namespace
