#include <gtest/gtest.h>

#include <limits>

#include "platform/services/DocValue.h"
#include "server/docs/DocCodec.h"

namespace {

TEST(DocValueTest, MergeReplacesNamedFieldsAtAnyDepth) {
    struct Case {
        const char* name;
        DocMap stored;
        DocMap patch;
        DocMap expected;
    };
    const DocMap stored{
        {"UID", "u"},
        {"Card", DocMap{{"1", DocMap{{"Level", 1}, {"Quantity", 3}}}, {"2", DocMap{{"Level", 4}}}}},
        {"CardDeck", DocMap{{"0", DocArray{1, 2, 3}}}}};
    const Case cases[] = {
        {"one nested field, the others kept",
         stored,
         {{"Card", DocMap{{"1", DocMap{{"Level", 2}}}}}},
         {{"UID", "u"},
          {"Card", DocMap{{"1", DocMap{{"Level", 2}, {"Quantity", 3}}}, {"2", DocMap{{"Level", 4}}}}},
          {"CardDeck", DocMap{{"0", DocArray{1, 2, 3}}}}}},
        {"arrays are replaced whole",
         stored,
         {{"CardDeck", DocMap{{"0", DocArray{9}}}}},
         {{"UID", "u"},
          {"Card", DocMap{{"1", DocMap{{"Level", 1}, {"Quantity", 3}}}, {"2", DocMap{{"Level", 4}}}}},
          {"CardDeck", DocMap{{"0", DocArray{9}}}}}},
        {"new fields go at the end, replaced ones stay in place",
         DocMap{{"a", 1}, {"b", 2}},
         {{"c", 3}, {"a", 5}},
         {{"a", 5}, {"b", 2}, {"c", 3}}},
        {"a map over a value and a value over a map",
         DocMap{{"a", 1}, {"b", DocMap{{"x", 1}}}},
         {{"a", DocMap{{"y", 2}}}, {"b", "text"}},
         {{"a", DocMap{{"y", 2}}}, {"b", "text"}}},
        {"an empty map empties its field",
         DocMap{{"Shop", DocMap{{"0", 1}}}},
         {{"Shop", DocMap{}}},
         {{"Shop", DocMap{}}}},
        {"types change with the value", DocMap{{"n", 1}}, {{"n", 1.0}}, {{"n", 1.0}}},
    };
    for (const Case& c : cases) {
        DocMap merged = c.stored;
        merged.Merge(c.patch);
        EXPECT_EQ(merged, c.expected) << c.name;
    }
    EXPECT_NE(DocMap({{"n", 1}}), DocMap({{"n", 1.0}})) << "int64 and double are different values";
    EXPECT_NE(DocMap({{"a", 1}, {"b", 2}}), DocMap({{"b", 2}, {"a", 1}})) << "field order is part of a map";
}

TEST(DocValueTest, LargeMapsFindEveryFieldAndKeepTheirOrder) {
    DocMap map;
    for (int i = 0; i < 300; ++i) {
        map.Set("k" + std::to_string((i * 7) % 300), i);
    }
    map.Set("k7", -1);
    int index = 0;
    for (const auto& [key, value] : map) {
        EXPECT_EQ(key, "k" + std::to_string((index * 7) % 300));
        ++index;
    }
    EXPECT_EQ(*map.Find("k7")->If<int64_t>(), -1);
    EXPECT_EQ(*map.Find("k14")->If<int64_t>(), 2);
    EXPECT_EQ(map.Find("k300"), nullptr);
    DocMap copy = map;
    copy.Set("new", 1);
    EXPECT_NE(copy.Find("new"), nullptr);
    EXPECT_EQ(map.Find("new"), nullptr);
}

TEST(DocCodecTest, RoundTripsEveryTypeExactly) {
    const DocMap document{{"null", nullptr},
                          {"false", false},
                          {"min", std::numeric_limits<int64_t>::min()},
                          {"minus one", -1},
                          {"max", std::numeric_limits<int64_t>::max()},
                          {"double", 0.1},
                          {"whole double", 3.0},
                          {"text", std::string("a\0b", 3)},
                          {"map", DocMap{{"z", DocArray{DocMap{}, DocArray{}, ""}}}}};
    DocMap decoded;
    std::string error;
    ASSERT_TRUE(DocCodec::Decode(DocCodec::Encode(document), &decoded, &error)) << error;
    EXPECT_EQ(decoded, document);
}

TEST(DocCodecTest, RefusesBytesThatAreNotAWholeDocument) {
    const std::string good = DocCodec::Encode(DocMap{{"a", DocArray{1, "xy"}}});
    std::string deep =
        "\x01\x01\x01"
        "d";
    for (int i = 0; i < 30; ++i) {
        deep +=
            "\x06\x01\x01"
            "d";
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "unknown format"},
        {"unknown format", "\x02" + good.substr(1), "unknown format"},
        {"cut short", good.substr(0, good.size() - 1), "text beyond the end"},
        {"bytes after the end", good + "x", "bytes after the end"},
        {"huge count", std::string("\x01\xff\xff\xff\xff\x0f", 6), "count beyond the end"},
        {"unknown tag",
         std::string("\x01\x01\x01"
                     "a\x09",
                     5),
         "unknown value tag 9"},
        {"repeated field",
         std::string("\x01\x02\x01"
                     "a\x00\x01"
                     "a\x00",
                     9),
         "repeated field name"},
        {"nested too deep", deep, "nesting too deep"},
    };
    for (const Case& c : cases) {
        DocMap decoded;
        std::string error;
        EXPECT_FALSE(DocCodec::Decode(c.bytes, &decoded, &error)) << c.name;
        EXPECT_NE(error.find(std::string("damaged: ") + c.error), std::string::npos)
            << c.name << ": " << error;
    }
}

}  // namespace
