#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "app/ui/modal.h"
#include "foundation/series_store.h"
#include "tic/tic_experience.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

QPushButton *button(Main &m, const QString &name)
{
    return m.findChild<QPushButton *>(name);
}

void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A picture of the window for looking at by hand, when captures are asked for.
void shoot(Main &m, const QString &name)
{
    if (!capture::on())
        return;
    QApplication::processEvents();
    capture::write(m, name);
}

struct Window {
    Main m;
    explicit Window(const QStringList &args = {"--test", "--page=games"}, QSize size = {402, 860})
    {
        m.resize(size);
        m.show();
        m.start(args);
    }
    void open_detail()
    {
        m.selected_game = "tic";
        m._show_page("detail");
    }
    // Clicks cells until the round ends; the computer answers in the same step.
    void play_solo(const QList<int> &preferences)
    {
        for (int cell : preferences) {
            if (!m.tic_round.outcome().isEmpty())
                break;
            if (m.tic_round.board().at(cell).isEmpty())
                QTest::mouseClick(m.cells[cell], Qt::LeftButton);
        }
    }
};

} // namespace

TEST(TicPlay, SoloRoundByClicksEndsInTheStatistics)
{
    Window w;
    w.open_detail();
    shoot(w.m, "tic-detail-empty");
    button(w.m, "Difficulty_impossible")->click();
    button(w.m, "Mode_solo")->click();
    ASSERT_EQ(w.m.current_page, "play");
    ASSERT_EQ(w.m.cells.size(), 9);
    QTest::mouseClick(w.m.cells[4], Qt::LeftButton);
    // The computer's answer is on the board in the same step.
    int marks = 0;
    for (const QString &c : w.m.tic_round.board())
        marks += !c.isEmpty();
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(w.m.cells[4]->findChild<QLabel *>("Mark")->text(), "X");
    flush();
    shoot(w.m, "tic-play-midround");
    w.play_solo({0, 1, 2, 3, 5, 6, 7, 8, 0, 1, 2, 3, 5, 6, 7, 8});
    ASSERT_FALSE(w.m.tic_round.outcome().isEmpty());
    // The impossible computer never loses.
    EXPECT_NE(w.m.tic_round.outcome(), "X");
    flush();   // widgets added to a shown page appear on the next turn of the event loop
    EXPECT_TRUE(w.m.findChild<QWidget *>("ResultOverlay")->isVisibleTo(&w.m));
    shoot(w.m, "tic-play-result");

    const QString outcome = w.m.tic_round.outcome();
    const QString scoreKey = outcome == "draw" ? "draw" : "O";
    EXPECT_EQ(w.m.findChild<QLabel *>("Score_" + scoreKey)->text(), "1");

    w.m._confirm_leave_game("detail");
    flush();
    ASSERT_EQ(w.m.current_page, "detail");
    auto *card = w.m.findChild<QWidget *>("TicStats_classic_impossible");
    ASSERT_TRUE(card);
    QStringList texts;
    for (QLabel *l : card->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Невозможное"));
    EXPECT_TRUE(texts.contains("1"));
    // A finished round leaves no unfinished game behind.
    EXPECT_FALSE(w.m.findChild<QWidget *>("SavedTicGames"));
    shoot(w.m, "tic-detail-stats");
}

TEST(TicPlay, SavedRoundSurvivesARestartAndResumesOnItsId)
{
    // A home of its own, so the stores start empty and nothing leaks to other tests.
    QTemporaryDir data;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", data.path().toUtf8());
    QString id;
    {
        // A normal (not preview) run: the stores live in files.
        Window w({"--page=games"});
        w.open_detail();
        button(w.m, "Mode_local")->click();
        QTest::mouseClick(w.m.cells[0], Qt::LeftButton);
        QTest::mouseClick(w.m.cells[4], Qt::LeftButton);
        id = w.m.tic_round.round_id();
        ASSERT_EQ(id.size(), 32);
        w.m.nav_buttons["games"]->click();
        ASSERT_EQ(w.m.current_page, "games");
    }
    flush();
    {
        Window w({"--page=games"});
        w.open_detail();
        auto *saved = w.m.findChild<QWidget *>("TicSaved_" + id);
        ASSERT_TRUE(saved);
        shoot(w.m, "tic-detail-saved");
        saved->findChild<QPushButton *>("ResumeButton")->click();
        EXPECT_EQ(w.m.current_page, "play");
        EXPECT_EQ(w.m.game_mode, "local");
        EXPECT_EQ(w.m.tic_round.round_id(), id);
        EXPECT_EQ(w.m.tic_round.board().at(0), "X");
        EXPECT_EQ(w.m.tic_round.board().at(4), "O");
        EXPECT_EQ(w.m.tic_round.turn(), "X");
        QTest::mouseClick(w.m.cells[8], Qt::LeftButton);
        // Still the same saved game, not a new one.
        EXPECT_EQ(w.m.series_store("series")->saved_games().size(), 1u);
    }
    qputenv("HOME", oldHome);
}

TEST(TicPlay, CorruptSavedGamesAreSkippedAndKept)
{
    Window w;
    SeriesStore *store = w.m.series_store("series");
    ASSERT_TRUE(store);
    const nlohmann::json bad[] = {
        {{"id", "a"}, {"board", {"X", "O"}}, {"mode", "local"}},
        {{"id", "b"}, {"board", {"X", "", "", "", "", "", "", "", "Q"}}, {"turn", "X"}},
        {{"id", "c"}, {"board", {"X", "", "", "", "", "", "", "", ""}}, {"variant", "infinite"},
         {"order", {{"X", {42}}, {"O", nlohmann::json::array()}}}, {"turn", "O"}},
    };
    for (const auto &b : bad)
        store->save_game(b["id"].get<std::string>(), b);
    const size_t stored = store->saved_games().size();
    w.open_detail();
    EXPECT_FALSE(w.m.findChild<QWidget *>("SavedTicGames"));
    EXPECT_EQ(store->saved_games().size(), stored);
    EXPECT_FALSE(w.m.tic->resume(bad[2]));
    EXPECT_EQ(w.m.current_page, "detail");
}

TEST(TicPlay, DeepAndMisfiledRowsAreSkippedByTheDetailPage)
{
    QTemporaryDir data;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", data.path().toUtf8());
    auto running = [](const QString &level) {
        TicRound r;
        r.start_series("classic");
        r.apply_move(4);
        return r.save_data("local", level);
    };
    const nlohmann::json good = running("normal"), misfiled = running("easy");
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');
    const std::string good_id = good["id"], misfiled_id = misfiled["id"];
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"deep", R"({"id":"deep","board":["X","","","","","","","",""],"x":)" + deep + "}"},
        {good_id, good.dump()},
        {"elsewhere", misfiled.dump()},   // its data names another id
    };
    {
        const std::string file = AppPaths::userFile("series.sqlite3").toStdString();
        SeriesStore tables;
        ASSERT_TRUE(tables.open(file));
        tables.close();
        SQLite::Database d(file, SQLite::OPEN_READWRITE);
        for (const auto &[id, text] : rows) {
            SQLite::Statement q(d, "INSERT INTO progress (id, data) VALUES (?, ?)");
            q.bind(1, id);
            q.bind(2, text);
            q.exec();
        }
    }
    {
        Window w({"--page=games"});
        w.open_detail();
        EXPECT_TRUE(w.m.findChild<QWidget *>("TicSaved_" + QString::fromStdString(good_id)));
        EXPECT_FALSE(w.m.findChild<QWidget *>("TicSaved_deep"));
        EXPECT_FALSE(w.m.findChild<QWidget *>("TicSaved_" + QString::fromStdString(misfiled_id)));
        EXPECT_FALSE(w.m.findChild<QWidget *>("TicSaved_elsewhere"));
        const auto kept = w.m.series_store("series")->saved_rows();
        EXPECT_EQ(kept.size(), 2u) << "the deep row is not listed";
    }
    {
        SQLite::Database d(AppPaths::userFile("series.sqlite3").toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(d, "SELECT COUNT(*) FROM progress");
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(q.getColumn(0).getInt(), 3) << "every row stays in the table";
    }
    qputenv("HOME", oldHome);
}

TEST(TicPlay, ResetRestartsTheSameRoundAndHelpBlocksTheBoard)
{
    Window w;
    w.open_detail();
    button(w.m, "Mode_local")->click();
    const QString id = w.m.tic_round.round_id();
    QTest::mouseClick(w.m.cells[2], Qt::LeftButton);
    button(w.m, "TicReset")->click();
    Modal *ask = Modal::find(&w.m, "TicActionDialog");
    ASSERT_TRUE(ask);
    ask->get_ok_button()->click();
    flush();
    EXPECT_EQ(w.m.tic_round.round_id(), id);
    EXPECT_TRUE(w.m.tic_round.board().at(2).isEmpty());
    EXPECT_EQ(w.m.series_store("series")->saved_games().size(), 0u);

    button(w.m, "TicHelp")->click();
    ASSERT_TRUE(w.m.tic->help_open);
    shoot(w.m, "tic-help");
    w.m._move(0);
    EXPECT_TRUE(w.m.tic_round.board().at(0).isEmpty());
    Modal::find(&w.m, "TicHelpDialog")->get_ok_button()->click();
    flush();
    EXPECT_FALSE(w.m.tic->help_open);
    w.m._move(0);
    EXPECT_EQ(w.m.tic_round.board().at(0), "X");
}

TEST(TicPlay, RebuildWhileTheRulesAreOpenLeavesTheBoardUsable)
{
    Window w;
    w.open_detail();
    button(w.m, "Mode_local")->click();
    button(w.m, "TicHelp")->click();
    ASSERT_TRUE(Modal::find(&w.m, "TicHelpDialog"));
    // A system theme change rebuilds the window and frees the dialog without an answer.
    ASSERT_TRUE(w.m._rebuild());
    flush();
    EXPECT_FALSE(Modal::find(&w.m, "TicHelpDialog"));
    EXPECT_FALSE(w.m.tic->help_open);
    ASSERT_EQ(w.m.current_page, "play");
    QTest::mouseClick(w.m.cells[0], Qt::LeftButton);
    EXPECT_EQ(w.m.tic_round.board().at(0), "X");

    // A dialog opened again right after one was answered stays in charge.
    button(w.m, "TicHelp")->click();
    Modal::find(&w.m, "TicHelpDialog")->get_ok_button()->click();
    button(w.m, "TicHelp")->click();
    flush();
    EXPECT_TRUE(w.m.tic->help_open);
    QTest::mouseClick(w.m.cells[1], Qt::LeftButton);
    EXPECT_TRUE(w.m.tic_round.board().at(1).isEmpty());
}

TEST(TicPlay, NewRoundAlternatesTheStarterAndTheComputerOpens)
{
    Window w;
    w.open_detail();
    button(w.m, "Mode_solo")->click();
    EXPECT_EQ(w.m.tic_round.round_starter(), "X");
    w.play_solo({4, 0, 2, 6, 8, 1, 3, 5, 7});
    ASSERT_FALSE(w.m.tic_round.outcome().isEmpty());
    button(w.m, "ResultNextRound")->click();
    flush();
    EXPECT_EQ(w.m.tic_round.round_starter(), "O");
    int marks = 0;
    for (const QString &c : w.m.tic_round.board())
        marks += !c.isEmpty();
    EXPECT_EQ(marks, 1);   // the computer opened the round it starts
    EXPECT_EQ(w.m.tic_round.turn(), "X");
    // "Новая игра" mid-round keeps the round among the unfinished games.
    QTest::mouseClick(w.m.cells[w.m.tic_round.board().indexOf(QString())], Qt::LeftButton);
    const QString running = w.m.tic_round.round_id();
    button(w.m, "NextRound")->click();
    Modal::find(&w.m, "TicActionDialog")->get_ok_button()->click();
    flush();
    EXPECT_EQ(w.m.tic_round.round_starter(), "X");
    const nlohmann::json saved = w.m.series_store("series")->saved_games();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["id"], running.toStdString());
}

TEST(TicPlay, BoardIsFreedWhileTheWindowIsStillWhole)
{
    // The cells' hover filters hold the window; they must never meet it half destroyed.
    int whole = 0, broken = 0;
    {
        Window w;
        w.open_detail();
        button(w.m, "Mode_local")->click();
        ASSERT_EQ(w.m.cells.size(), 9);
        QObject *window = &w.m;
        for (QPushButton *cell : w.m.cells)
            QObject::connect(cell, &QObject::destroyed, [window, &whole, &broken] {
                (qobject_cast<Main *>(window) ? whole : broken) += 1;
            });
    }
    EXPECT_EQ(whole, 9);
    EXPECT_EQ(broken, 0);
}

TEST(TicPlay, FocusRingStaysOnTheCellThatWasClicked)
{
    Window w;
    QApplication::setActiveWindow(&w.m);
    w.open_detail();
    button(w.m, "Mode_local")->click();
    QTest::mouseClick(w.m.cells[4], Qt::LeftButton);
    ASSERT_EQ(w.m.tic_round.board().at(4), "X");
    QWidget *focus = QApplication::focusWidget();
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(focus, w.m.cells[i].data()) << "the focus jumped to cell " << i;
    EXPECT_EQ(focus, w.m.board_grid.data());
    // The board draws the ring around the clicked cell.
    const QImage board = w.m.board_grid->grab().toImage();
    const QRect cell = w.m.cells[4]->geometry();
    EXPECT_EQ(QColor(board.pixel(cell.center().x(), cell.top())).rgb(), w.m.palette.accent.rgb());
}

namespace {

// Counts the restyles of the widgets it watches.
struct RestyleCount : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::StyleChange;
        return false;
    }
};

} // namespace

// The board is refreshed at every move, hover and focus change; a mark whose look
// stays is not restyled (nine restyles took a third of a millisecond a refresh).
TEST(TicPlay, ARefreshRestylesOnlyTheMarksWhoseLookChanged)
{
    Window w;
    w.open_detail();
    button(w.m, "Mode_solo")->click();
    ASSERT_EQ(w.m.cells.size(), 9);
    flush();
    RestyleCount restyles;
    for (QPushButton *cell : w.m.cells)
        cell->findChild<QLabel *>("Mark")->installEventFilter(&restyles);
    w.m._update_board();
    w.m._update_board();
    EXPECT_EQ(restyles.count, 0) << "nothing changed";
    // The player's X and the computer's answer: only the X takes the accent.
    QTest::mouseClick(w.m.cells[4], Qt::LeftButton);
    EXPECT_EQ(restyles.count, 1);
    EXPECT_FALSE(w.m.cells[4]->findChild<QLabel *>("Mark")->styleSheet().isEmpty());
}

namespace {

// Counts the restyles of the board's cells and marks, whichever widget they reach.
struct BoardRestyles : QObject {
    int count = 0;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::StyleChange &&
            (watched->objectName().startsWith(QLatin1String("Cell_")) || watched->objectName() == QLatin1String("Mark")))
            ++count;
        return false;
    }
};

} // namespace

// The board goes into the page before its cells are made, so each cell and mark is
// styled once, when first shown: added to the page afterwards, step by step, the
// eighteen were styled again 90 times, a third of the time the game took to open.
TEST(TicPlay, OpeningTheBoardStylesNoCellTwice)
{
    Window w;
    w.open_detail();
    BoardRestyles restyles;
    qApp->installEventFilter(&restyles);
    button(w.m, "Mode_solo")->click();
    flush();
    qApp->removeEventFilter(&restyles);
    ASSERT_EQ(w.m.cells.size(), 9);
    EXPECT_EQ(restyles.count, 0);
}
