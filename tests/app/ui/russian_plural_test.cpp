/*
 * Checks that a count picks the right one of three Russian noun forms, including the teens and a
 * negative number.
 */
#include "app/ui/russian_plural.h"

#include <gtest/gtest.h>

TEST(RussianPlural, FormFollowsTheLastDigitsOfTheCount)
{
    // The last two digits win over the last one: 21 and 101 take the singular, but 11 and 111 the
    // third form.
    const struct { long long n; const char *form; } cases[] = {
        {0, "этажей"},  {1, "этаж"},    {2, "этажа"},   {4, "этажа"},   {5, "этажей"},
        {11, "этажей"}, {12, "этажей"}, {14, "этажей"}, {21, "этаж"},   {22, "этажа"},
        {101, "этаж"},  {111, "этажей"}, {112, "этажей"}, {1004, "этажа"}, {-1, "этаж"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(russian_plural(c.n, "этаж", "этажа", "этажей"), QString::fromUtf8(c.form)) << c.n;
}
