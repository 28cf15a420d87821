/*
 * Checks layout arithmetic against tables of worked cases, without creating a window. Two tests
 * turn a width and a page name into a frame, then hand it to the functions that size cards or
 * board cells inside it. The third fits a window format into a given area and asks whether the
 * result counts as scaled.
 */
#include "app/shell/responsive.h"
#include "app/shell/window_format.h"

#include <gtest/gtest.h>

TEST(Responsive, FrameArithmetic)
{
    struct Case {
        int width;
        const char *page;
        bool compact;
        int margin;
        int columns;
        int card;
    };
    // Cards share what 10 px gaps leave, rounded down: at 600 the inner 552 less two gaps is 532,
    // and a third of that is 177.
    const Case cases[] = {
        {599, "games", true, 112, 2, 182},    // compact pages stay 402 wide and centred: inner 375
        {600, "games", false, 24, 3, 177},    // inner 552: three columns
        {1000, "games", false, 24, 4, 230},   // inner 952
        {390, "games", true, 14, 2, 176},
        {1400, "games", false, 174, 4, 255},  // (1400 - 1080) / 2 + 14, page centred
        {1400, "detail", false, 354, 3, 224},
        {1400, "play", false, 234, 4, 225},
        {402, "home", true, 14, 2, 182},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.page);
        const Responsive::Frame f = Responsive::frame(c.width, c.page);
        EXPECT_EQ(f.compact, c.compact);
        EXPECT_EQ(f.side_margin, c.margin);
        const int cols = Responsive::grid_columns(f);
        EXPECT_EQ(cols, c.columns);
        EXPECT_EQ(Responsive::card_width(f, cols), c.card);
    }
    EXPECT_EQ(Responsive::frame(800, "games").top_margin, 24);
    EXPECT_EQ(Responsive::frame(800, "detail").top_margin, 16);
    EXPECT_EQ(Responsive::frame(800, "games", true, 30).top_margin, 46);
    EXPECT_EQ(Responsive::frame(800, "detail", true, 0).top_margin, 40);
}

TEST(Responsive, TicTacToeCell)
{
    struct Case {
        int width, height;
        bool online;
        int cell;
    };
    // The tightest limit wins, fractions dropped: online at 800x700 gives (700 - 420) / 3 = 93.
    const Case cases[] = {
        {402, 860, false, 108},   // compact cap
        {800, 1000, false, 156},  // wide cap
        {800, 700, false, 133},   // height: (700 - 300) / 3
        {800, 700, true, 93},     // online keeps 420 for the room panel
        {360, 640, false, 94},    // width: (360 - 28 - 48) / 3, height (640 - 300) / 3 = 113
    };
    for (const Case &c : cases) {
        const Responsive::Frame f = Responsive::frame(c.width, "play");
        EXPECT_EQ(Responsive::tic_cell(f, c.height, c.online), c.cell) << c.width << "x" << c.height;
    }
}

TEST(WindowFormat, FittedSizes)
{
    struct Case {
        QSize area;
        int format;
        QSize size;
        bool scaled;
    };
    // Height may take the area's less 72. Format 1 keeps 4:5, so 1040 gives 968 by 774; format 0
    // stops shrinking at 360 by 640, even in an area 600 high. The unknown format 7 gives the same
    // size as 0.
    const Case cases[] = {
        {{1920, 1040}, 0, {402, 860}, false},
        {{1920, 1040}, 1, {774, 968}, true},
        {{1366, 728}, 0, {360, 656}, false},
        {{1366, 728}, 1, {525, 656}, true},
        {{1600, 1200}, 1, {800, 1000}, false},
        {{800, 600}, 0, {360, 640}, false},
        {{1920, 1040}, 7, {402, 860}, false},
    };
    for (const Case &c : cases) {
        const QSize s = WindowFormat::fitted_size(c.format, c.area);
        EXPECT_EQ(s, c.size) << c.area.width() << "x" << c.area.height() << " format " << c.format;
        EXPECT_EQ(WindowFormat::scaled(c.format, s), c.scaled);
    }
}
