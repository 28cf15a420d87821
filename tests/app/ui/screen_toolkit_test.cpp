/*
 * Checks two conversions: milliseconds to clock text, and JSON reals to integers. _integers()
 * walks nested arrays and objects and returns a new value, or nothing at all if a single number in
 * the tree has no integer equivalent.
 */
#include "app/ui/screen_toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nlohmann::json;

TEST(ScreenToolkit, FormatTime)
{
    // Part seconds are cut, so 999 ms is still 00:00, and negative times count as zero. Hours
    // appear only from 3600000 ms on and may grow past two digits.
    const std::vector<std::pair<std::int64_t, const char *>> cases = {
        {0, "00:00"},
        {999, "00:00"},
        {61000, "01:01"},
        {3599999, "59:59"},
        {3600000, "01:00:00"},
        {3661000, "01:01:01"},
        {100LL * 3600000, "100:00:00"},
        {-1500, "00:00"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(ScreenToolkit::format_time(ms), QString::fromLatin1(text)) << ms;
}

TEST(ScreenToolkit, IntegersTruncatesEveryRealTowardZero)
{
    // Only reals change; strings, booleans and null pass through as they are. The lowest 64-bit
    // value is exactly representable as a double and must be accepted.
    const std::vector<std::pair<json, json>> cases = {
        {3.0, 3},
        {2.7, 2},
        {-2.7, -2},
        {-0.5, 0},
        {7, 7},
        {"3.5", "3.5"},
        {nullptr, nullptr},
        {true, true},
        {9.2e18, 9200000000000000000LL},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {json::parse(R"({"1": 3.0, "2": [1.0, 2.5, "3", [[-4.9]]], "b": true, "n": null, "o": {"x": 0.1}})"),
         json::parse(R"({"1": 3, "2": [1, 2, "3", [[-4]]], "b": true, "n": null, "o": {"x": 0}})")},
    };
    for (const auto &[in, expected] : cases) {
        const auto out = ScreenToolkit::_integers(in);
        ASSERT_TRUE(out.has_value()) << in.dump();
        EXPECT_EQ(*out, expected) << in.dump();
        // Compares types too: 3.0 == 3 holds in nlohmann, an integer type does not.
        EXPECT_EQ(out->dump(), expected.dump());
    }
}

TEST(ScreenToolkit, IntegersCopiesDeeply)
{
    // Nested values are edited below, since sharing would show up there and not at the top level.
    const json source = {{"board", {1.0, 2.0}}, {"meta", {{"seat", 1.5}}}};
    json copy = *ScreenToolkit::_integers(source);
    copy["board"][0] = 9;
    copy["meta"]["seat"] = "changed";
    EXPECT_EQ(source, (json{{"board", {1.0, 2.0}}, {"meta", {{"seat", 1.5}}}}));
}

TEST(ScreenToolkit, IntegersRejectsRealsNoIntegerHolds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 9223372036854775808.0 is 2^63, one past the largest 64-bit integer. The nested cases show
    // that one bad number deep inside rejects the whole document.
    const std::vector<json> cases = {
        nan,
        inf,
        -inf,
        1e300,
        -1e300,
        9223372036854775808.0,
        json::array({1, json::array({2.0, 1e300})}),
        json{{"ok", 1.0}, {"deep", {{"bad", nan}}}},
    };
    for (const json &in : cases)
        EXPECT_FALSE(ScreenToolkit::_integers(in).has_value()) << in.dump();
}
