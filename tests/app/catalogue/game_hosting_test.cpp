#include "app/catalogue/catalogue.h"
#include "fake_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

struct Hosted {
    Main m;
    std::shared_ptr<FakeScreen::Log> log;

    explicit Hosted(const QStringList &ids)
    {
        log = FakeScreen::install(m, ids);
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
    }
    void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST(GameHosting, ResumeFieldsAreHandedOverOnce)
{
    struct Case {
        const char *id;
        QString Main::*field;
        const char *mode_in;
        const char *mode_seen;   // what the screen is given
        const char *mode_after;  // game_mode afterwards
    };
    const Case cases[] = {
        {"maze", &Main::maze_resume_id, "local", "", "local"},
        {"hockey", &Main::hockey_resume_id, "local", "local", "local"},
        {"numbers", &Main::number_resume_id, "solo", "solo", "solo"},
        {"mines", &Main::mines_resume_id, "solo", "", "solo"},
        {"domino", &Main::collection_resume_id, "solo", "solo", "solo"},
        {"chess", &Main::chess_resume_id, "local", "local", "local"},
        {"traffic", nullptr, "local", "solo", "solo"},
        {"survival", nullptr, "online", "online", "online"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Hosted h({c.id});
        if (c.field)
            h.m.*(c.field) = "saved-123";
        h.m.sudoku_resume_id = "s";
        h.m.checkers_resume_id = "c";
        h.m.selected_game = c.id;
        h.m._start_game(c.mode_in);
        EXPECT_EQ(h.m.current_page, "play");
        ASSERT_TRUE(h.m.hosted_screen());
        EXPECT_EQ(h.log->last_resume_id, c.field ? "saved-123" : "");
        EXPECT_EQ(h.log->last_mode, c.mode_seen);
        EXPECT_EQ(h.m.game_mode, c.mode_after);
        if (c.field) {
            EXPECT_TRUE((h.m.*(c.field)).isEmpty());
        }
        const bool table = QString(c.id) == "chess";
        EXPECT_EQ(h.m.table_game->objectName(), table ? "TableGame" : QString(c.id) == "numbers" ? "NumberGame" : "");
        if (table) {
            // A table game empties all three of its resume fields.
            EXPECT_TRUE(h.m.sudoku_resume_id.isEmpty());
            EXPECT_TRUE(h.m.checkers_resume_id.isEmpty());
            EXPECT_EQ(h.log->last_kind, "chess");
            EXPECT_EQ(h.log->last_difficulty, "normal");
        }
    }
}

TEST(GameHosting, NonogramKeepsItsPictureAndPlaysSolo)
{
    Hosted h({"nonogram"});
    h.m.nonogram_id = "cat-15";
    h.m.selected_game = "nonogram";
    h.m.game_mode = "local";
    h.m._show_page("play");
    EXPECT_EQ(h.log->last_puzzle_id, "cat-15");
    EXPECT_EQ(h.m.nonogram_id, "cat-15");
    EXPECT_EQ(h.m.game_mode, "solo");
}

TEST(GameHosting, LeaveMatrix)
{
    struct Case {
        const char *id;
        const char *mode;
        bool save_answer;
        bool saves;     // the screen is asked to save
        bool leaves;    // the page changes at once
    };
    const Case cases[] = {
        {"maze", "solo", true, true, true},
        {"traffic", "solo", true, true, true},
        {"maze", "solo", false, true, false},      // a refused save keeps the player (and asks)
        {"survival", "solo", true, false, false},  // always asks
        {"hockey", "online", true, false, false},  // online always asks
        {"runner", "solo", true, false, false},    // a screen that does not save asks
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.mode + (c.save_answer ? " ok" : " refused"));
        Hosted h({c.id});
        h.log->save_answer = c.save_answer;
        h.m.selected_game = c.id;
        h.m.game_mode = c.mode;
        h.m._show_page("play");
        h.log->calls.clear();
        h.m._confirm_leave_game("detail");
        EXPECT_EQ(h.log->calls.contains("save"), c.saves);
        EXPECT_EQ(h.m.current_page, c.leaves ? "detail" : "play");
        if (c.leaves) {
            EXPECT_TRUE(h.log->calls.contains("stop"));
        }
    }
}

TEST(GameHosting, NavigationAndWindowCloseGoThroughTheLeaveFlow)
{
    Hosted h({"maze"});
    h.log->save_answer = false;
    h.m.selected_game = "maze";
    h.m._start_game("solo");
    h.m.nav_buttons["settings"]->click();
    EXPECT_EQ(h.m.current_page, "play");
    QCloseEvent close;
    QApplication::sendEvent(&h.m, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(h.log->calls.count("save"), 2);
    EXPECT_EQ(h.m.current_page, "play");

    h.log->save_answer = true;
    h.m.nav_buttons["settings"]->click();
    EXPECT_EQ(h.m.current_page, "settings");
}

TEST(GameHosting, RebuildResumesTheRunningGameById)
{
    Hosted h({"maze"});
    h.m.selected_game = "maze";
    h.m.maze_resume_id = "maze-7";
    h.m._start_game("solo");
    h.log->calls.clear();
    EXPECT_TRUE(h.m._rebuild());
    EXPECT_EQ(h.log->calls, QStringList({"save", "stop", "start"}));
    EXPECT_EQ(h.log->last_resume_id, "maze-7");
    EXPECT_EQ(h.log->screens_made, 2);
    EXPECT_TRUE(h.m.maze_resume_id.isEmpty());

    // A refused save leaves the window as it was, old colours and all.
    h.log->save_answer = false;
    QPointer<QWidget> screen = h.m.table_game;
    h.m.settings["theme"] = 1;
    EXPECT_FALSE(h.m._rebuild());
    h.flush();
    EXPECT_TRUE(screen);
    EXPECT_EQ(h.m.palette.bg, QColor(0x141c23));
}

TEST(Catalogue, ReadyEntriesInTableOrderAndRouting)
{
    Hosted h({"nuf_snake", "solitaire", "maze", "runner", "survival", "chess"});
    h.m._show_page("games");
    QStringList cards;
    for (QWidget *w : h.m.games_grid->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->property("game_card").toBool())
            cards << w->objectName();
    // The hidden survival game and the placeholder never get a card.
    EXPECT_EQ(cards, QStringList({"Card_maze", "Card_solitaire", "Card_chess", "Card_tic", "Card_nuf_snake"}));

    struct Route {
        const char *id;
        const char *page;
    };
    for (const Route &r : {Route{"nuf_snake", "play"}, Route{"solitaire", "detail"}, Route{"maze", "detail"},
                           Route{"chess", "detail"}}) {
        h.m._show_page("games");
        h.m._choose_game(*find_game(r.id));
        EXPECT_EQ(h.m.selected_game, r.id);
        EXPECT_EQ(h.m.current_page, r.page) << r.id;
    }
    EXPECT_EQ(h.m.game_mode, "local");
}

#include "app/catalogue/game_card.h"
#include "app/ui/modal.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

QString dialogText(Modal *d)
{
    return d ? d->dialog_text : QString();
}

} // namespace

TEST(GameHosting, LeaveQuestionOpensOnceAndAnswers)
{
    Hosted h({"survival"});
    h.m.selected_game = "survival";
    h.m._start_game("solo");
    h.m._confirm_leave_game("detail");
    Modal *ask = Modal::find(&h.m, "LeaveGameDialog");
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->title, "Выйти из игры?");
    EXPECT_EQ(dialogText(ask), "Текущая партия не сохранится. Выйти?");
    EXPECT_EQ(ask->get_ok_button()->text(), "Выйти");
    EXPECT_EQ(ask->get_cancel_button()->text(), "Остаться");
    h.m._confirm_leave_game("games");
    EXPECT_EQ(Modal::group(&h.m).size(), 1);

    ask->get_cancel_button()->click();
    h.flush();
    EXPECT_EQ(h.m.current_page, "play");
    EXPECT_FALSE(Modal::find(&h.m, "LeaveGameDialog"));

    h.m._confirm_leave_game("detail");
    Modal::find(&h.m, "LeaveGameDialog")->get_ok_button()->click();
    h.flush();
    EXPECT_EQ(h.m.current_page, "detail");

    h.m.game_mode = "online";
    h.m._show_page("play");
    h.m._confirm_leave_game("detail");
    EXPECT_EQ(dialogText(Modal::find(&h.m, "LeaveGameDialog")),
              "Сетевая партия сохранится. Вы сможете вернуться в неё после подключения.");
}

TEST(GameHosting, AFailingSaveStillHasAWayOut)
{
    Hosted h({"maze"});
    h.log->save_answer = false;
    h.m.selected_game = "maze";
    h.m._start_game("solo");
    QCloseEvent close;
    QApplication::sendEvent(&h.m, &close);
    Modal *ask = Modal::find(&h.m, "LeaveGameDialog");
    ASSERT_TRUE(ask);
    EXPECT_EQ(dialogText(ask), "Не удалось сохранить игру. Выйти без сохранения?");
    ask->get_cancel_button()->click();
    h.flush();
    EXPECT_EQ(h.m.current_page, "play");

    h.m.nav_buttons["settings"]->click();
    Modal::find(&h.m, "LeaveGameDialog")->get_ok_button()->click();
    h.flush();
    EXPECT_EQ(h.m.current_page, "settings");
}

TEST(Catalogue, TapLaunchesButADragScrolls)
{
    Hosted h({"solitaire"});
    h.flush();
    auto *card = h.m.findChild<GameCard *>("Card_solitaire");
    ASSERT_TRUE(card);
    QAbstractButton *launch = card->launch_button();
    static QPointingDevice *touch = QTest::createTouchDevice();
    const QPoint start(30, 30);

    struct Case {
        int dx;
        bool launches;
    };
    for (const Case &c : {Case{9, false}, Case{8, true}}) {
        h.m._show_page("games");
        h.flush();
        card = h.m.findChild<GameCard *>("Card_solitaire");
        launch = card->launch_button();
        QTest::touchEvent(launch, touch).press(0, start);
        QTest::touchEvent(launch, touch).move(0, start + QPoint(c.dx, 0));
        QTest::touchEvent(launch, touch).release(0, start + QPoint(c.dx, 0));
        h.flush();
        EXPECT_EQ(h.m.current_page, c.launches ? "detail" : "games") << c.dx;
        EXPECT_TRUE(h.m.touch_navigation);
    }
}

TEST(Catalogue, FingerDragOverCardsScrollsThePage)
{
    Hosted h({"traffic", "nufets", "maze", "tower", "hockey", "domino", "uno", "durak", "solitaire", "nonogram",
              "kakuro", "word", "chess", "sudoku", "checkers", "battleship", "nuts", "merge", "nuf_snake"});
    h.flush();
    auto *scroll = h.m.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    QTest::qWait(50);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    auto *card = h.m.findChild<GameCard *>("Card_domino");
    QWidget *target = card->launch_button();
    static QPointingDevice *touch = QTest::createTouchDevice();
    QPoint p(40, 80);
    QTest::touchEvent(target->window(), touch).press(0, target->mapTo(target->window(), p));
    for (int i = 0; i < 12; ++i) {
        p.ry() -= 20;
        QTest::qWait(16);
        QTest::touchEvent(target->window(), touch).move(0, target->mapTo(target->window(), p));
    }
    QTest::touchEvent(target->window(), touch).release(0, target->mapTo(target->window(), p));
    QTest::qWait(300);
    h.flush();
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(h.m.current_page, "games");
}

TEST(GameHosting, PlayPageNeverScrolls)
{
    Hosted h({"maze"});
    h.m.resize(402, 640);
    h.m.selected_game = "maze";
    h.m._start_game("solo");
    ASSERT_EQ(h.m.current_page, "play");
    // A screen taller than the window, as a phone in landscape would give.
    QWidget *screen = h.m.table_game;
    ASSERT_TRUE(screen);
    screen->setMinimumHeight(2000);
    h.flush();
    h.flush();
    auto *scroll = h.m.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 0);

    QWheelEvent wheel(QPointF(100, 300), scroll->viewport()->mapToGlobal(QPointF(100, 300)), QPoint(0, -240),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    scroll->ensureVisible(0, 1900);   // what a focus change deep in the screen asks for
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(screen->mapTo(&h.m, QPoint(0, 0)).y(), h.m.content->mapTo(&h.m, QPoint(0, 0)).y());

    // Other pages scroll again.
    h.m._show_page("settings");
    auto *tall = new QWidget;
    tall->setMinimumHeight(2000);
    h.m.content->layout()->addWidget(tall);
    h.flush();
    h.flush();   // the page's layout settles over two passes
    EXPECT_GT(bar->maximum(), 0);
}
