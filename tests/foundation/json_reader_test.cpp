#include "foundation/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nested(int levels, const std::string &inner = "")
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += i % 2 ? "{\"k\":" : "[";
    text += inner.empty() ? "0" : inner;
    for (int i = levels - 1; i >= 0; --i)
        text += i % 2 ? "}" : "]";
    return text;
}

} // namespace

TEST(JsonReader, DepthCountsOnlyStructureOutsideStrings)
{
    struct Case {
        std::string text;
        int depth;
    };
    const Case cases[] = {
        {"0", 0},
        {"\"[[[{{{\"", 0},                        // brackets inside a string
        {R"(["\"[[", "\\", "]\\\"["])", 1},       // escaped quotes and backslashes
        {R"({"a":[{"b":"}]"}]})", 3},
        {R"([[]],[[[]]])", 3},                     // the deepest point counts, not the sum
        {"]]]][", 1},                              // stray closers never go below zero
        {nested(256), 256},
        {nested(300), 257},                        // counting stops just past the limit
    };
    for (const Case &c : cases)
        EXPECT_EQ(JsonReader::depth(c.text), c.depth) << c.text.substr(0, 60);
}

TEST(JsonReader, ParseRefusesDeepAndBrokenTexts)
{
    EXPECT_TRUE(JsonReader::parse(nested(256)));
    EXPECT_FALSE(JsonReader::parse(nested(257)));
    EXPECT_FALSE(JsonReader::parse(std::string(1000000, '[') + std::string(1000000, ']')));
    // Deep text inside a string is only text.
    const auto quoted = JsonReader::parse("{\"s\":\"" + std::string(100000, '[') + "\"}");
    ASSERT_TRUE(quoted);
    EXPECT_EQ((*quoted)["s"].get<std::string>().size(), 100000u);
    for (const char *broken : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"open", "[1] [2]"})
        EXPECT_FALSE(JsonReader::parse(broken)) << broken;
    // A lower limit for a caller that knows its shape.
    EXPECT_TRUE(JsonReader::parse("[[1]]", 2));
    EXPECT_FALSE(JsonReader::parse("[[[1]]]", 2));
    const auto value = JsonReader::parse(R"({"b":[1,2.5,"x"],"a":null})");
    ASSERT_TRUE(value);
    EXPECT_TRUE((*value)["b"][0].is_number_integer());
    EXPECT_TRUE((*value)["b"][1].is_number_float());
}
