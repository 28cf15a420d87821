/*
 * Checks how single fields are read from JSON whose types cannot be relied on: a reader answers
 * with an empty optional, a null pointer or the caller's fallback. One test sends a list of wrong
 * values through the readers, the other pins which numbers still count as whole and in range.
 */
#include "foundation/json_fields.h"

#include <gtest/gtest.h>

using nlohmann::json;

// Every wrong type a damaged file or a hostile peer can put in a field, read as each kind.
TEST(JsonFields, WrongTypesReadAsNothing)
{
    // The numbers fail as integers for different reasons: 1.5 and NaN are not whole, while 1e300
    // and 18446744073709551615 do not fit a signed 64-bit value.
    const json wrong = json::array({nullptr, "4", true, json::array({1}), json::object({{"a", 1}}), 1.5,
                                    std::nan(""), 1e300, -1e300, 18446744073709551615ull});
    for (const json &v : wrong) {
        const json object = {{"k", v}};
        EXPECT_FALSE(JsonFields::int_field(object, "k", -1000, 1000)) << v.dump();
        // The list holds one value that is right for each of these four readers, so each skips its
        // own type.
        if (!v.is_boolean()) { EXPECT_FALSE(JsonFields::bool_field(object, "k")) << v.dump(); }
        if (!v.is_string()) { EXPECT_EQ(JsonFields::string_field(object, "k"), nullptr) << v.dump(); }
        if (!v.is_array()) { EXPECT_EQ(JsonFields::array_field(object, "k"), nullptr) << v.dump(); }
        if (!v.is_object()) { EXPECT_EQ(JsonFields::object_field(object, "k"), nullptr) << v.dump(); }
        EXPECT_EQ(JsonFields::int_or(object, "k", 0, 9, 7), 7) << v.dump();
    }
    // Not an object at all: nothing is looked up in it.
    for (const json &holder : {json(nullptr), json("k"), json::array({1, 2}), json(3)}) {
        EXPECT_EQ(JsonFields::member(holder, "k"), nullptr);
        EXPECT_FALSE(JsonFields::int_field(holder, "k", 0, 9));
        EXPECT_EQ(JsonFields::string_or(holder, "k", "x"), "x");
    }
}

TEST(JsonFields, NumbersInRange)
{
    struct Case { json v; std::optional<long long> whole; };
    // A real without a fraction counts as whole, so 3.0 gives 3. 9223372036854775808 is one past
    // the signed maximum and must give nothing, not wrap to a negative number.
    const Case cases[] = {
        {0, 0}, {-5, -5}, {3.0, 3}, {-2.0, -2}, {2.5, std::nullopt},
        {9223372036854775807ll, 9223372036854775807ll}, {9223372036854775808ull, std::nullopt},
        {9.3e18, std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JsonFields::integer(c.v), c.whole) << c.v.dump();
    // Both ends belong to the range.
    EXPECT_EQ(JsonFields::int_in(json(10), 0, 10), 10);
    EXPECT_FALSE(JsonFields::int_in(json(11), 0, 10));
    EXPECT_FALSE(JsonFields::int_in(json(-1), 0, 10));
    EXPECT_FALSE(JsonFields::int_in(json(-2147483648ll), -5, 5));
    EXPECT_EQ(JsonFields::real_field(json{{"r", 2}}, "r"), 2.0);
    EXPECT_FALSE(JsonFields::real_field(json{{"r", "2"}}, "r"));
    EXPECT_EQ(JsonFields::bool_or(json{{"b", false}}, "b", true), false);
    EXPECT_EQ(*JsonFields::string_field(json{{"s", "нюфа"}}, "s"), "нюфа");
}
