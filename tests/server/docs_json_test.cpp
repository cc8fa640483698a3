/*
 * Checks the trip from JSON text to a DocMap and back, and the messages given for text that cannot
 * become a document. Parse reports success by its return value and fills either the document or
 * the error string, so the first test compares the document and passes it on to Write, while the
 * second searches the error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "server/docs/DocJson.h"

namespace {

TEST(DocJsonTest, NumbersKeepTheirKindAndMapsTheirOrder) {
    const std::string text =
        R"({"Google":"1.0.0","z":1,"a":1.0,"neg":-9223372036854775808,"big":9223372036854775807,)"
        R"("e":1e3,"m":{"b":[true,null],"a":{}}})";
    DocMap document;
    std::string error;
    ASSERT_TRUE(DocJson::Parse(text, &document, &error)) << error;
    const DocMap expected{{"Google", "1.0.0"},
                          {"z", 1},
                          {"a", 1.0},
                          {"neg", std::numeric_limits<int64_t>::min()},
                          {"big", std::numeric_limits<int64_t>::max()},
                          {"e", 1000.0},
                          {"m", DocMap{{"b", DocArray{true, nullptr}}, {"a", DocMap{}}}}};
    EXPECT_EQ(document, expected);
    // Writing back shows that z still comes before a and that 1 and 1.0 stay apart. Only the kind
    // of a number is kept, not its spelling: 1e3 comes back as 1000.0.
    EXPECT_EQ(DocJson::Write(document),
              R"({"Google":"1.0.0","z":1,"a":1.0,"neg":-9223372036854775808,"big":9223372036854775807,)"
              R"("e":1000.0,"m":{"b":[true,null],"a":{}}})");
}

TEST(DocJsonTest, RefusesTextThatIsNoDocument) {
    struct Case {
        std::string text;
        const char* error;
    };
    // 9223372036854775808 is one above the int64 maximum and must be refused, not rounded into a
    // double. Thirty bare brackets fail for not being an object, while 25 inside a field fail for
    // depth.
    const Case cases[] = {
        {"{bad", "not valid JSON"},
        {"", "not valid JSON"},
        {"[1,2]", "a document is a JSON object"},
        {"\"text\"", "a document is a JSON object"},
        {R"({"n":9223372036854775808})", "beyond the int64 range"},
        {R"({"a":[1,-99999999999999999999]})", "the whole number -99999999999999999999 is beyond"},
        {R"({"s":"99999999999999999999","t":"\\"", "n":1e400})", "not valid JSON"},
        {std::string(30, '[') + std::string(30, ']'), "a document is a JSON object"},
        {"{\"a\":" + std::string(25, '[') + std::string(25, ']') + "}", "nested deeper than 20"},
    };
    for (const Case& c : cases) {
        DocMap document;
        std::string error;
        EXPECT_FALSE(DocJson::Parse(c.text, &document, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
