#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "DocStoreFixture.h"

namespace {

struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

// The tool as an operator runs it; arguments are single-quoted for the shell.
Output RunTool(const std::vector<std::string>& args) {
    const std::string errFile = ::testing::TempDir() + "docs_tool_err_" + std::to_string(getpid());
    std::string command = SPARKDUEL_TOOL;
    for (const std::string& arg : args) {
        std::string quoted = "'";
        for (char c : arg) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        command += " " + quoted + "'";
    }
    command += " 2>" + errFile;
    Output result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        result.out += buffer.data();
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* err = fopen(errFile.c_str(), "r")) {
        while (fgets(buffer.data(), buffer.size(), err) != nullptr) {
            result.err += buffer.data();
        }
        fclose(err);
    }
    std::remove(errFile.c_str());
    return result;
}

class DocsToolTest : public DocStoreFixture {
protected:
    std::vector<std::string> Where() {
        if (GetParam() == Backend::Sqlite) {
            std::filesystem::create_directories(m_location.dataDir);
            return {"--data", m_location.dataDir.string()};
        }
        return {"--db", m_location.dbUrl};
    }

    Output Tool(std::vector<std::string> args) {
        for (std::string& part : Where()) {
            args.push_back(part);
        }
        return RunTool(args);
    }
};

TEST_P(DocsToolTest, SetsWithMergeOrReplaceAndGetsTheJsonBack) {
    struct Step {
        std::vector<std::string> args;
        const char* out;
    };
    const Step steps[] = {
        {{"docs", "get", "1.Login/Data"}, "{\"Google\":\"" SPARKDUEL_VERSION_TEXT "\"}\n"},
        {{"docs", "set", "1.Login/Data", R"({"Google":"1.2.10"})"}, ""},
        {{"docs", "get", "1.Login/Data"}, "{\"Google\":\"1.2.10\"}\n"},
        {{"docs", "set", "User/u1", R"({"UserData":{"Gold":5,"Rate":1.0},"Card":{"1":{"Level":1}}})"}, ""},
        {{"docs", "set", "User/u1", R"({"Card":{"2":{"Level":3}},"UserData":{"Gold":7}})"}, ""},
        {{"docs", "get", "User/u1"},
         "{\"UserData\":{\"Gold\":7,\"Rate\":1.0},\"Card\":{\"1\":{\"Level\":1},\"2\":{"
         "\"Level\":3}}}\n"},
        {{"docs", "set", "User/u1", R"({"UID":"u1"})", "--replace"}, ""},
        {{"docs", "get", "User/u1"}, "{\"UID\":\"u1\"}\n"},
    };
    for (const Step& step : steps) {
        const Output result = Tool(step.args);
        EXPECT_EQ(result.status, 0) << step.args[1] << " " << step.args[2] << ": " << result.err;
        EXPECT_EQ(result.out, step.out) << step.args[1] << " " << step.args[2];
    }
    // The game's store reads what the tool wrote, with its types.
    auto store = OpenStore();
    EXPECT_EQ(*ReadNow(*store, DocPath{"1.Login", "Data"}).document, (DocMap{{"Google", "1.2.10"}}));
}

TEST_P(DocsToolTest, SaysWhatIsWrongAndChangesNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"docs", "set", "User/u1", "{bad"}, 1, "bad JSON: the text is not valid JSON"},
        {{"docs", "set", "User/u1", "[1]"}, 1, "a document is a JSON object"},
        {{"docs", "set", "User/u1", R"({"n":99999999999999999999})"}, 1, "beyond the int64 range"},
        {{"docs", "set", "Userx", "{}"}, 1, "not a document path"},
        {{"docs", "get", "User/a/b"}, 1, "may not contain \"/\""},
        {{"docs", "get", "User/nobody"}, 1, "no document at User/nobody"},
        {{"docs", "get", "1.Login/Data", "--replace"}, 2, "usage:"},
        {{"docs", "put", "User/u1"}, 2, "usage:"},
    };
    ASSERT_EQ(Tool({"docs", "set", "User/u1", R"({"Gold":1})"}).status, 0);
    for (const Case& c : cases) {
        const Output result = Tool(c.args);
        EXPECT_EQ(result.status, c.status) << c.args[1] << " " << c.args[2];
        EXPECT_NE(result.err.find(c.err), std::string::npos) << c.args[2] << ": " << result.err;
    }
    EXPECT_EQ(Tool({"docs", "get", "User/u1"}).out, "{\"Gold\":1}\n");
}

DOC_STORE_BACKENDS(DocsToolTest);

TEST(DocsToolWhereTest, RefusesAMissingOrUnreachableStore) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"docs", "get", "User/u1"}, "say where the documents are"},
        {{"docs", "get", "User/u1", "--data", "/nonexistent/sparkduel"},
         "no data folder /nonexistent/sparkduel"},
        {{"docs", "get", "User/u1", "--data", "/tmp", "--db", "postgresql://x"},
         "give one --data DIR or one --db URL"},
        {{"docs", "get", "User/u1", "--db", "mysql://x"}, "must start with postgresql://"},
        {{"docs", "get", "User/u1", "--db",
          "postgresql://sparkduel:secret@127.0.0.1:1/none?connect_timeout=5"},
         "cannot reach the PostgreSQL database"},
    };
    for (const Case& c : cases) {
        const Output result = RunTool(c.args);
        EXPECT_NE(result.status, 0) << c.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << c.err << ": " << result.err;
        EXPECT_EQ(result.err.find("secret"), std::string::npos) << "a password was shown: " << result.err;
    }
}

}  // namespace
