// The code cells' text logic and the open rooms' variant labels.
#include "online/rooms_page_protocol.h"

#include <gtest/gtest.h>

using json = nlohmann::json;
using namespace RoomsPageText;

TEST(RoomsPageText, CellEdits)
{
    struct Case {
        const char *name;
        const char *draft;
        int cell;
        const char *text;
        bool refused;
        const char *after;
        int focus;
    };
    // A draft has six places, two letters and then four digits, with a space for an empty one. A
    // refused edit keeps the draft and gives focus -1. "34" in cell 4 fills cells 4 and 5, and the
    // focus stops at 5 because there is no cell 6. A whole code replaces the draft whichever cell
    // receives it, and an empty draft comes back padded to six spaces.
    const Case cases[] = {
        {"whole code in small letters into any cell", "", 3, "ab1234", false, "AB1234", 5},
        {"one letter", "", 0, "a", false, "A     ", 1},
        {"letter then digit into cell 0", "Q     ", 0, "A1", true, "Q     ", -1},
        {"three characters into cell 4", "AB12  ", 4, "345", true, "AB12  ", -1},
        {"two digits into cell 4", "AB12  ", 4, "34", false, "AB1234", 5},
        {"digit into a letter cell", "", 1, "7", true, "      ", -1},
        {"emptied cell keeps a blank", "AB1234", 2, "", false, "AB 234", -1},
        {"the last cell keeps the focus", "AB123 ", 5, "9", false, "AB1239", 5},
    };
    for (const Case &c : cases) {
        const CellEdit e = edit(QString::fromUtf8(c.draft), c.cell, QString::fromUtf8(c.text));
        EXPECT_EQ(e.refused, c.refused) << c.name;
        EXPECT_EQ(e.draft.toStdString(), c.after) << c.name;
        EXPECT_EQ(e.focus, c.focus) << c.name;
    }
    EXPECT_TRUE(valid_code(QStringLiteral("AB1234")));
    EXPECT_FALSE(valid_code(QStringLiteral("AB 234")));
    // The blanks around the draft are dropped and the letters raised, so a partly typed code can
    // be read without being valid.
    EXPECT_EQ(code_of(QStringLiteral(" ab12  ")), QStringLiteral("AB12"));
}

TEST(RoomsPageText, VariantLabels)
{
    // Chess shows whole minutes and the increment: 900 / 60 = 15 gives "15 + 10", and 90 s gives
    // "1 + 0" with the increment missing. Missing player numbers read as 1 of 2. A value of the
    // wrong type, such as the number 5 for a difficulty or a string for the options, gets the
    // default label instead of failing.
    const std::tuple<const char *, json, const char *> cases[] = {
        {"chess", {{"options", {{"time_seconds", 900}, {"increment_seconds", 10}}}}, "15 + 10"},
        {"chess", {{"options", {{"time_seconds", 0}}}}, "Без времени"},
        {"chess", {{"options", {{"time_seconds", 90}}}}, "1 + 0"},
        {"durak", json::object(), "1 из 2 игроков"},
        {"uno", {{"players", 3}, {"capacity", 4}}, "3 из 4 игроков"},
        {"sudoku", {{"options", {{"difficulty", "hard"}}}}, "Сложное"},
        {"sudoku", {{"options", {{"difficulty", 5}}}}, "Нормальное"},
        {"hockey", json::object(), "До 7 голов"},
        {"battleship", json::object(), "Классический · 10 × 10"},
        {"checkers", json::object(), "Русские шашки"},
        {"tic", {{"options", {{"variant", "infinite"}}}}, "Бесконечные"},
        {"tic", {{"options", "junk"}}, "Классические"},
    };
    for (const auto &[game, entry, label] : cases)
        EXPECT_EQ(variant_label(QString::fromLatin1(game), entry).toStdString(), label) << game << entry.dump();
}
