/*
 * Checks how the merge board lays out its field, times its frames, colours and labels its tiles
 * and answers the pointer. The first three tests call static functions with plain sizes, labels
 * and JSON frames and need no window. The last two play a prepared position in a real window: a
 * click changes the game state at once and leaves a queue of frames on the board, which the test
 * moves on by hand with advance(). While that queue holds frames the board is busy and takes no
 * further drop.
 */
#include "merge_fixture.h"

#include "app/shell/fonts.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>

using nlohmann::json;
using namespace merge_test;

namespace {

// sendEvent delivers the event before it returns, so the hovered column can be read on the next
// line. No button is held: this is hovering, not dragging.
void move_to(QWidget *w, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

TEST(MergeBoard, TheFieldSitsBelowTheBandAndIndicesAboveItAreTheRowOverTheField)
{
    struct Case { QSizeF size; int unit; QRectF field; };
    // The field is 5 × 8 units, centred across the width and in the height left below the 80 pixel
    // band. At 760 × 600 the height decides: 520 / 8 = 65, and (760 - 325) / 2 = 217.5. The last
    // size is too small for any field, yet the unit stays at 1 and the left edge goes negative.
    const Case cases[] = {
        {QSizeF(380, 600), 65, QRectF(27.5, 80 + (520 - 520) / 2.0, 325, 520)},
        {QSizeF(760, 600), 65, QRectF(217.5, 80, 325, 520)},
        {QSizeF(380, 1000), 75, QRectF(2.5, 80 + (920 - 600) / 2.0, 375, 600)},
        {QSizeF(3, 10), 1, QRectF(-1, 80 + (-70 - 8) / 2.0, 5, 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        EXPECT_EQ(MergeBoard::unit(c.size), c.unit);
        EXPECT_EQ(MergeBoard::field(c.size), c.field);
    }
    const QSizeF size(380, 600);
    const QRectF f = MergeBoard::field(size);
    EXPECT_EQ(MergeBoard::centre(size, 0), f.topLeft() + QPointF(32.5, 32.5));
    // Index 39 is row 7, column 4, the last cell.
    EXPECT_EQ(MergeBoard::centre(size, 39), f.topLeft() + QPointF(4.5 * 65, 7.5 * 65));
    // A dropped tile into column 2 starts at -3: the cell just above column 2.
    EXPECT_EQ(MergeBoard::centre(size, -3), MergeBoard::centre(size, 2) - QPointF(0, 65));
    EXPECT_EQ(MergeBoard::centre(size, -5), MergeBoard::centre(size, 0) - QPointF(0, 65));
}

TEST(MergeBoard, FrameDurationsFollowTheLongestFall)
{
    // The extra braces around the move make "moves" an array with one object in it; without them
    // it would be the object itself.
    const auto fall = [](int from, int to) {
        return json{{"kind", "fall"}, {"moves", {{{"from", from}, {"to", to}, {"level", 1}}}}};
    };
    struct Case { const char *name; json frame; double seconds; };
    // The falls fit 0.07 s a row, held between 0.1 and 0.5. From -1 to 39 is eight rows, 0.56 s
    // cut to 0.5; from -3 to 2 is one row, raised to 0.1. A merge takes 0.2 s however far its tile
    // moves.
    const Case cases[] = {
        {"a merge", json{{"kind", "merge"}, {"moves", {{{"from", 0}, {"to", 35}, {"level", 1}}}}}, 0.2},
        {"a drop to the floor of an empty column", fall(-1, 39), 0.5},
        {"a drop onto a nearly full column", fall(-3, 2), 0.1},
        {"a fall of three rows", fall(10, 25), 0.21},
        {"a fall of five rows", fall(0, 25), 0.35},
        {"the longest of several", json{{"kind", "fall"}, {"moves", {{{"from", 30}, {"to", 35}}, {{"from", 3}, {"to", 28}}}}}, 0.35},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(MergeBoard::duration(c.frame), c.seconds, 1e-9) << c.name;
}

TEST(MergeBoard, TilesCycleEightColoursAndLabelsShrinkToFit)
{
    EXPECT_EQ(MergeBoard::colour(1), QColor(0x3285c5));
    EXPECT_EQ(MergeBoard::colour(8), QColor(0x6575db));
    // Level 9 starts the cycle again, so 12 has the colour of 4.
    EXPECT_EQ(MergeBoard::colour(9), QColor(0x3285c5));
    EXPECT_EQ(MergeBoard::colour(12), QColor(0xcf7840));

    const QFont font = Fonts::BOLD(26);
    EXPECT_EQ(MergeBoard::label_size("2", 70, font), 26) << "short labels start at 26";
    EXPECT_EQ(MergeBoard::label_size("2", 40, font), 17) << "or 0.43 of the tile";
    for (const char *text : {"65536", "131.1К", "536.9М", "2^52"}) {
        const QString label = QString::fromUtf8(text);
        const int size = MergeBoard::label_size(label, 48, font);
        QFont f = font;
        f.setPixelSize(size);
        EXPECT_LE(QFontMetricsF(f).horizontalAdvance(label), 38) << text;
        // At a 48 pixel tile the start is 0.43 × 48, cut to 20. A smaller result was shrunk, and
        // then one pixel more must be too wide.
        if (size < 20) {
            f.setPixelSize(size + 1);
            EXPECT_GT(QFontMetricsF(f).horizontalAdvance(label), 38) << text << " is as large as fits";
        }
    }
    EXPECT_LT(MergeBoard::label_size("65536", 48, font), 20) << "a long label does shrink";
    EXPECT_EQ(MergeBoard::label_size("536.9М", 30, font), 9) << "but not below 9";
}

TEST(MergeBoard, FramesPlayInOrderAndTheScreenRefreshesAfterTheLast)
{
    MergeWindow w;
    MergeGame *game = w.play(game_with({".....", ".....", ".....", ".....", ".....", ".....", ".....", "4.3.."}, 3));
    ASSERT_TRUE(game);
    MergeBoard *board = game->board;
    click_column(board, 1);
    // Fall in, merge, merge again in place.
    ASSERT_EQ(board->frames.size(), 3u);
    EXPECT_EQ(board->frames.front()["kind"], "fall");
    const double fall = MergeBoard::duration(board->frames.front());
    // Two halves add up to exactly the length of the fall, which is enough to end it; the next
    // frame then starts from 0.
    board->advance(fall / 2);
    EXPECT_EQ(board->frames.size(), 3u);
    EXPECT_NEAR(board->elapsed, fall / 2, 1e-9);
    board->advance(fall / 2);
    ASSERT_EQ(board->frames.size(), 2u);
    EXPECT_EQ(board->frames.front()["kind"], "merge");
    EXPECT_EQ(board->elapsed, 0);
    board->advance(MergeBoard::DURATION);
    board->advance(MergeBoard::DURATION);
    EXPECT_FALSE(board->busy());
    EXPECT_EQ(game->detail->text(), "Обычно · Максимум: 32 · Бонусов: 0 · Цепочка ×2");
}

TEST(MergeBoard, PointerMotionPicksTheColumnAndTheGhostShowsOnlyWhenIdle)
{
    MergeWindow w;
    MergeGame *game = w.play(game_with({".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}, 2));
    ASSERT_TRUE(game);
    MergeBoard *board = game->board;
    const QRectF f = MergeBoard::field(board->size());
    const int u = MergeBoard::unit(board->size());
    // Three and a half units from the left edge is the middle of column 3, whose landing cell in
    // an empty field is 38.
    move_to(board, QPointF(f.left() + 3.5 * u, f.center().y()));
    EXPECT_EQ(board->hovered, 3);
    // The ghost of the 4 sits in the landing cell of the hovered column.
    const QPointF ghost = MergeBoard::centre(board->size(), 38) + QPointF(0, u * 0.3);
    const QColor idle = board->grab().toImage().pixelColor(ghost.toPoint());
    move_to(board, QPointF(f.center().x(), f.top() - 2));
    EXPECT_EQ(board->hovered, -1) << "the band above the field is no column";
    move_to(board, QPointF(f.left() + 0.5 * u, f.center().y()));
    EXPECT_EQ(board->hovered, 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(board, &leave);
    EXPECT_EQ(board->hovered, -1);
    // Taken with nothing hovered; the check during the drop below compares with this colour again.
    const QColor none = board->grab().toImage().pixelColor(ghost.toPoint());
    EXPECT_NE(idle, none) << "the ghost shows while the column is hovered";

    // During a drop the ghost is hidden and clicks change nothing.
    move_to(board, QPointF(f.left() + 3.5 * u, f.center().y()));
    click_column(board, 1);
    ASSERT_TRUE(board->busy());
    // The state already holds the finished drop while the frames still play, so a second click
    // that got through would show here and in the history.
    const json during = game->state;
    const size_t undo_steps = game->history.size();
    click_column(board, 3);
    EXPECT_EQ(game->state, during);
    EXPECT_EQ(game->history.size(), undo_steps);
    EXPECT_EQ(board->grab().toImage().pixelColor(ghost.toPoint()), none);
    finish_frames(board);
    EXPECT_FALSE(board->busy());
}
