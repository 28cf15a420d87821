#include "games/nuf_flight/nuf_window.h"
#include "games/nuf_snake/nuf_snake_board.h"
#include "games/nuf_snake/nuf_snake_game.h"
#include "games/nuf_snake/nuf_snake_rules.h"

#include "app/catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <QTest>

using nlohmann::json;

namespace {

// The snake card starts the game at once: there is no detail page.
NufSnakeGame *open_snake(NufWindow &w)
{
    w.m._show_page("games");
    w.m._choose_game(*find_game("nuf_snake"));
    NufWindow::flush();
    return w.screen<NufSnakeGame>();
}

QString overlay(NufSnakeGame *g)
{
    return g->board->overlay->isVisible() ? g->board->overlay->text() : QString();
}

// Runs frames until one step has been taken.
void one_step(NufSnakeGame *g)
{
    const json before = g->state["body"];
    for (int i = 0; i < 40 && g->state["body"] == before && g->state["outcome"] == ""; ++i)
        g->frame(0.05);
}

} // namespace

TEST(NufSnakeGame, TheCardStartsAWaitingGameThatAnyDirectionStarts)
{
    NufWindow w;
    NufSnakeGame *g = open_snake(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(w.m.current_page, "play");
    EXPECT_EQ(w.m.game_mode, "local");
    EXPECT_EQ(overlay(g), "Собираем нюфят!");
    EXPECT_FALSE(g->pause_button->isEnabled());
    EXPECT_EQ(g->chain_label->text(), "3");
    g->frame(0.1);
    EXPECT_EQ(g->accumulator, 0);

    // Left is the reverse of the heading: refused as a turn, yet it starts the game.
    QTest::keyClick(g, Qt::Key_Left);
    EXPECT_TRUE(g->running());
    EXPECT_TRUE(g->state["queued"].empty());
    EXPECT_EQ(overlay(g), "");
    one_step(g);
    EXPECT_EQ(g->state["body"][0], json({6, 8}));
    // The glide starts from the cells before the step.
    EXPECT_EQ(g->previous[0], json({5, 8}));

    // Space pauses and resumes; the pad does nothing while paused.
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(overlay(g), "Продолжить");
    EXPECT_EQ(g->pause_button->toolTip(), "Продолжить");
    ASSERT_TRUE(w.button("SnakeUp"));
    w.button("SnakeUp")->click();
    EXPECT_TRUE(g->state["queued"].empty());
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_TRUE(g->running());
    w.button("SnakeUp")->click();
    QTest::keyClick(g, Qt::Key_A);
    EXPECT_EQ(g->state["queued"], json({{0, -1}, {-1, 0}}));
}

TEST(NufSnakeGame, OneStepAFrameAtMostAndLongFramesCountAsATenth)
{
    NufWindow w;
    w.m.settings["reduced_motion"] = false;
    NufSnakeGame *g = open_snake(w);
    ASSERT_TRUE(g);
    g->activate();
    g->frame(0.25);
    EXPECT_NEAR(g->accumulator, 0.1, 1e-12);
    // Enough time for several steps still takes one.
    g->accumulator = 0.31;
    g->frame(0.1);
    EXPECT_EQ(g->state["body"][0], json({6, 8}));
    EXPECT_NEAR(g->accumulator, 0.09, 1e-9);
    // Reduced motion: the birds stand on their cells.
    EXPECT_LT(g->progress(), 1);
    w.m.settings["reduced_motion"] = true;
    EXPECT_EQ(g->progress(), 1);
    w.m.settings["reduced_motion"] = false;
}

TEST(NufSnakeGame, SwipesLongerThanTwentyTwoPixelsSteer)
{
    NufWindow w;
    NufSnakeGame *g = open_snake(w);
    ASSERT_TRUE(g);
    NufSnakeBoard *b = g->board;
    // A drag without a touch press does nothing; 22 px is not yet a swipe.
    b->touch_move(QPointF(100, 10));
    EXPECT_EQ(g->state["started"], false);
    b->touch_press(QPointF(100, 100));
    b->touch_move(QPointF(100, 78));
    EXPECT_EQ(g->state["started"], false);
    b->touch_move(QPointF(101, 77));
    EXPECT_EQ(g->state["queued"], json({{0, -1}}));
    // The same long swipe turns again once it bends.
    b->touch_move(QPointF(70, 70));
    EXPECT_EQ(g->state["queued"], json({{0, -1}, {-1, 0}}));
    b->touch_release(QPointF(70, 70));
    b->touch_move(QPointF(200, 200));
    EXPECT_EQ(g->state["queued"].size(), 2u);
}

TEST(NufSnakeGame, TheEndsAndTheSessionAcrossVisits)
{
    NufWindow w;
    NufSnakeGame *g = open_snake(w);
    ASSERT_TRUE(g);
    g->activate();
    // Into the right edge.
    for (int i = 0; i < 20 && g->state["outcome"] == ""; ++i)
        one_step(g);
    EXPECT_EQ(g->state["outcome"], "lost");
    EXPECT_EQ(overlay(g), "Столкновение · Ещё раз");
    EXPECT_EQ(g->previous, g->state["body"]);
    EXPECT_FALSE(g->pause_button->isEnabled());

    // Back to the catalogue and in again: the finished game is shown finished.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "games");
    g = open_snake(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(overlay(g), "Столкновение · Ещё раз");
    ASSERT_TRUE(w.click("SnakeOverlay"));
    EXPECT_EQ(g->state["outcome"], "");
    EXPECT_EQ(g->state["started"], false);

    // A started game comes back paused.
    g->activate();
    one_step(g);
    const json walked = g->state;
    ASSERT_TRUE(w.click("GameBack"));
    g = open_snake(w);
    EXPECT_EQ(g->state, walked);
    EXPECT_EQ(overlay(g), "Продолжить");

    // The last free cell taken: the whole flock.
    json full = NufSnakeRules::initial();
    json body = json::array();
    for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 12; ++i)
            body.push_back({y % 2 ? 11 - i : i, y});
    const json last = body[191];
    body.erase(body.end() - 1);
    std::reverse(body.begin(), body.end());
    full["body"] = body;
    full["direction"] = {-1, 0};
    full["food"] = last;
    full["score"] = 188;
    full["started"] = true;
    g->state = full;
    g->paused = false;
    g->accumulator = 1;
    g->frame(0.01);
    EXPECT_EQ(g->state["outcome"], "won");
    EXPECT_EQ(g->score_label->text(), "189");
    EXPECT_EQ(g->chain_label->text(), "192");
    EXPECT_EQ(overlay(g), "Вся стая собрана! Ещё раз");
}

TEST(NufSnakeGame, HelpAndALostFocusPause)
{
    NufWindow w;
    NufSnakeGame *g = open_snake(w);
    ASSERT_TRUE(g);
    g->activate();
    ASSERT_TRUE(w.click("SnakeHelpButton"));
    g->show_help();
    EXPECT_EQ(w.dialogs(), QStringList{"Нюфа-змейка"});
    EXPECT_FALSE(g->running());
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_EQ(overlay(g), "Продолжить");
    ASSERT_TRUE(w.click("SnakePause"));
    EXPECT_TRUE(g->running());
    w.m.focused = false;
    g->frame(0.05);
    w.m.focused = true;
    EXPECT_FALSE(g->running());
    EXPECT_EQ(w.m.nuf_snake_session, g->state);
}

TEST(NufSnakeGame, TheRecordIsWrittenOverTheFileAndLeftAloneInPreview)
{
    ScoreFile file("nuf-snake.cfg");
    file.put("[game]\nbest=7\n[other]\nx=1\n");
    {
        NufWindow preview;
        NufSnakeGame *g = open_snake(preview);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->best, 0);
        g->best = 40;
        EXPECT_TRUE(g->save_progress());
        EXPECT_EQ(file.text(), "[game]\nbest=7\n[other]\nx=1\n");
    }
    NufWindow w(true);
    NufSnakeGame *g = open_snake(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->best, 7);
    EXPECT_EQ(g->best_label->text(), "7");
    g->best = 8;
    EXPECT_TRUE(g->save_progress());
    EXPECT_EQ(file.text(), "[game]\n\nbest=8\n\n[other]\n\nx=1\n");

    // A record that cannot be written is said once; the next leave goes.
    file.block();
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "play");
    EXPECT_TRUE(w.dialogs().contains("Нюфа-змейка"));
    w.close_dialogs();
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "games");
    EXPECT_TRUE(w.dialogs().isEmpty());
}

// A damaged record file is not rewritten with 0 after a game without a record, and
// a new record keeps the file's other readable lines.
TEST(NufSnakeGame, ADamagedRecordFileKeepsWhatCanBeRead)
{
    struct Case { const char *name; QByteArray text; };
    const Case cases[] = {
        {"huge number", "[game]\nbest=99999999999999999999\n[other]\nx=1\n"},
        {"wrong type", "[game]\nbest=true\n[other]\nx=1\n"},
        {"bad utf-8", "[game]\nbest=\xff\xfe\n[other]\nx=1\n"},
        {"over a MiB", "[game]\nbest=\n[other]\nx=1\n" + QByteArray(1100 * 1024, 'z')},
    };
    for (const Case &c : cases) {
        ScoreFile file("nuf-snake.cfg");
        file.put(c.text);
        EXPECT_EQ(NufSnakeGame::best_from_file(file.path), 0) << c.name;
        ASSERT_TRUE(NufSnakeGame::write_best(file.path, 0)) << c.name;
        EXPECT_EQ(file.text(), c.text) << c.name;
        ASSERT_TRUE(NufSnakeGame::write_best(file.path, 4)) << c.name;
        EXPECT_EQ(NufSnakeGame::best_from_file(file.path), 4) << c.name;
        EXPECT_TRUE(file.text().contains("[other]\n\nx=1\n")) << c.name;
    }
    // A record lower than the file's leaves the file alone.
    ScoreFile file("nuf-snake.cfg");
    file.put("[game]\nbest=9\n");
    ASSERT_TRUE(NufSnakeGame::write_best(file.path, 5));
    EXPECT_EQ(file.text(), "[game]\nbest=9\n");
}
