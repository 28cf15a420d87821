/*
 * Drives the detail page of a game on a real main window and checks that its controls and the
 * stored data agree. A rig selects the game and opens the page, then the tests press the page's
 * buttons or emit its signals and read the result from the window's fields, its option builders or
 * the sudoku store. Data written straight into the store shows after the page is opened again, so
 * those tests call _show_page and then flush before looking for widgets. Dialogs are answered by
 * emitting their confirmed or canceled signal.
 */
#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "table/sudoku_rules.h"
#include "table/sudoku_store.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Owns the window a test works on, opened on the detail page of one game. A second rig in the same
// test is a new window, which is how a kept preference is told from a field still in memory.
struct DetailRig {
    Main m;
    explicit DetailRig(const QString &game)
    {
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
        // The choice of game has to come before the page is shown, because the detail page is
        // built for the game selected at that moment.
        m.selected_game = game;
        m._show_page(QStringLiteral("detail"));
    }
    // Lets a rebuilt page settle. With no event loop running, processEvents leaves objects given
    // to deleteLater alive, so their deferred deletes are sent by hand; otherwise findChild could
    // still meet widgets of the old page.
    void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The cast yields null if the window keeps another type under this name; the tests use the
    // result without a check.
    SudokuStore *store() { return dynamic_cast<SudokuStore *>(m.store("sudoku_store")); }
    // Looks for a label with exactly this text inside the page content. Visibility is not
    // considered, so a hidden label counts too.
    bool shows_text(const QString &text)
    {
        for (QLabel *l : m.content->findChildren<QLabel *>())
            if (l->text() == text)
                return true;
        return false;
    }
};

// A saved puzzle of the shifted-rows grid with `filled` cells filled.
json saved_puzzle(const std::string &id, int filled)
{
    Sudoku::Grid solution{}, givens{};
    // Row r starts at 3 * (r % 3) + r / 3 and counts up modulo 9, which makes rows, columns and
    // boxes all free of repeats. Cell 36 is row 4, column 0: (12 + 1 + 0) % 9 + 1 = 5.
    for (int i = 0; i < 81; ++i)
        solution[i] = static_cast<int8_t>((3 * (i / 9) + (i / 9) / 3 + i % 9) % 9 + 1);
    // One cell fewer than asked is given, as the last one is placed on the board as a move. For 37
    // that is givens 0 to 35 and a player's digit in cell 36. The argument must lie between 1 and
    // 81, since 0 would index before the board.
    for (int i = 0; i < filled - 1; ++i)
        givens[i] = solution[i];
    json state = Sudoku::state(givens, solution, "hard");
    state["board"][filled - 1] = solution[filled - 1]; // one digit of the player's
    return {{"id", id}, {"difficulty", "hard"}, {"state", state}, {"elapsed_ms", 65000}};
}

} // namespace

// The inner block ends the first window before the second is built, so the value read there must
// have outlived its window.
TEST(TableDetail, ChessTimePresetIsKeptAsThePreference)
{
    {
        DetailRig rig(QStringLiteral("chess"));
        auto *choice = rig.m.findChild<QComboBox *>(QStringLiteral("ChessTimeControl"));
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->count(), 5);
        EXPECT_EQ(choice->itemText(4), QStringLiteral("15 мин + 10 сек"));
        choice->setCurrentIndex(4);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        emit choice->activated(4);
        EXPECT_EQ(rig.m.chess_time_control, 4);
        // The preset "15 мин + 10 сек" becomes 15 * 60 = 900 seconds and an increment of 10.
        EXPECT_EQ(rig.m._chess_options(), (json{{"time_seconds", 900}, {"increment_seconds", 10}}));
    }
    DetailRig again(QStringLiteral("chess"));
    EXPECT_EQ(again.m.chess_time_control, 4);
    EXPECT_EQ(again.m._chess_options(), (json{{"time_seconds", 900}, {"increment_seconds", 10}}));
    again.m.chess_time_control = 0;
    EXPECT_EQ(again.m._chess_options(), (json{{"time_seconds", 0}, {"increment_seconds", 0}}));
    auto *choice = again.m.findChild<QComboBox *>(QStringLiteral("ChessTimeControl"));
    // Sends the choice of preset 0 through the same signal as above, so preset 4 does not stay
    // behind as the preference for later tests.
    emit choice->activated(0);
}

// The chess time list opens with the look of the program's menus, not a bare system list.
TEST(TableDetail, TheChessTimeListHasTheMenusLook)
{
    for (const char *theme : {"--light", "--dark"}) {
        SCOPED_TRACE(theme);
        Main m;
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games", theme});
        m.selected_game = QStringLiteral("chess");
        m._show_page(QStringLiteral("detail"));
        QApplication::processEvents();
        auto *choice = m.findChild<QComboBox *>(QStringLiteral("ChessTimeControl"));
        ASSERT_TRUE(choice);
        choice->showPopup();
        QApplication::processEvents();
        // The list's view sits inside a separate top-level window, and the frame is drawn there,
        // so that window is grabbed and not the view.
        QWidget *popup = choice->view()->window();
        ASSERT_TRUE(popup && popup->isVisible());
        const QImage shot = popup->grab().toImage();
        if (const QString keep = qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR"); !keep.isEmpty())
            shot.save(keep + QStringLiteral("/chess-time-list%1.png").arg(theme));
        // Compares colours by the sum of their channel differences: 10 + 10 + 10 = 30 passes, 20 +
        // 10 + 10 = 40 does not. Alpha is ignored.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
        };
        // Half-way down the left edge the samples keep clear of the corners. The border may fall
        // in column 0 or 1, and column 3 should already show the fill.
        const int mid = shot.height() / 2;
        EXPECT_TRUE(near(shot.pixelColor(0, mid), m.palette.line) || near(shot.pixelColor(1, mid), m.palette.line))
            << "border " << shot.pixelColor(0, mid).name().toStdString();
        EXPECT_TRUE(near(shot.pixelColor(3, mid), m.palette.surface)) << shot.pixelColor(3, mid).name().toStdString();
        // Rows a finger can hit.
        EXPECT_GE(choice->view()->visualRect(choice->model()->index(0, 0)).height(), 36);
        choice->hidePopup();
    }
}

TEST(TableDetail, DraughtsRulesToggleThePreferences)
{
    DetailRig rig(QStringLiteral("checkers"));
    auto *capture = rig.m.findChild<QPushButton *>(QStringLiteral("checkers_mandatory_capture"));
    auto *kings = rig.m.findChild<QPushButton *>(QStringLiteral("checkers_kings"));
    ASSERT_TRUE(capture && kings);
    EXPECT_TRUE(capture->isChecked());
    // The guarded pointer turns null if the button is destroyed, and flush carries out pending
    // deletes, so a rebuild of the page would show here.
    QPointer<QPushButton> before(capture);
    capture->click();
    rig.flush();
    EXPECT_TRUE(before); // the page is not rebuilt
    EXPECT_EQ(rig.m._checkers_options(), (json{{"mandatory_capture", false}, {"kings", true}}));
    // The second click also puts the rule back as it was found.
    capture->click();
    EXPECT_EQ(rig.m._checkers_options(), (json{{"mandatory_capture", true}, {"kings", true}}));
}

// Runs in one order from an empty store: no sections, a saved game shown and deleted, then
// statistics shown and reset. The first three checks fail if an earlier test left sudoku data
// behind.
TEST(TableDetail, SavedSudokuCardsAndStatistics)
{
    DetailRig rig(QStringLiteral("sudoku"));
    EXPECT_FALSE(rig.m.findChild<QWidget *>(QStringLiteral("SavedSudokuGames")));
    EXPECT_FALSE(rig.m.findChild<QWidget *>(QStringLiteral("SudokuStatistics")));
    EXPECT_FALSE(rig.m.findChild<QWidget *>(QStringLiteral("ResetSudokuStats")));

    ASSERT_TRUE(rig.store()->save_game("solo:p1", saved_puzzle("p1", 37)));
    rig.m._show_page(QStringLiteral("detail"));
    rig.flush();
    ASSERT_TRUE(rig.m.findChild<QWidget *>(QStringLiteral("SavedSudokuGames")));
    // 36 givens and the player's one digit make 37 filled cells, and 65000 ms reads as 01:05.
    EXPECT_TRUE(rig.shows_text(QStringLiteral("37/81")));
    EXPECT_TRUE(rig.shows_text(QStringLiteral("01:05")));
    EXPECT_TRUE(rig.shows_text(QStringLiteral("Сложное")));

    // Delete asks first; a second press opens nothing more; confirming deletes.
    auto *trash = rig.m.findChild<QPushButton *>(QStringLiteral("DeleteSavedGame"));
    ASSERT_TRUE(trash);
    trash->click();
    trash->click();
    EXPECT_EQ(rig.m.findChildren<Modal *>(QStringLiteral("DeleteSudokuDialog")).size(), 1);
    // The game is still stored while the question is open; the deletion waits for the confirmed
    // signal.
    EXPECT_EQ(rig.store()->saved_games().size(), 1u);
    emit Modal::find(&rig.m, QStringLiteral("DeleteSudokuDialog"))->confirmed();
    rig.flush();
    EXPECT_TRUE(rig.store()->saved_games().empty());
    // No _show_page call comes before this check, so the page has to refresh itself after a
    // deletion.
    EXPECT_FALSE(rig.m.findChild<QWidget *>(QStringLiteral("SavedSudokuGames")));

    ASSERT_TRUE(rig.store()->complete("done1", "normal", 120000, 0));
    rig.m._show_page(QStringLiteral("detail"));
    rig.flush();
    ASSERT_TRUE(rig.m.findChild<QWidget *>(QStringLiteral("SudokuStatistics")));
    EXPECT_TRUE(rig.m.findChild<QWidget *>(QStringLiteral("Stats_normal")));
    // A difficulty without a finished puzzle gets no block of its own.
    EXPECT_FALSE(rig.m.findChild<QWidget *>(QStringLiteral("Stats_easy")));
    auto *reset = rig.m.findChild<QPushButton *>(QStringLiteral("ResetSudokuStats"));
    ASSERT_TRUE(reset);
    reset->click();
    ASSERT_TRUE(Modal::find(&rig.m, QStringLiteral("ResetSudokuStatsDialog")));
    EXPECT_EQ(rig.store()->stats("normal")["count"], 1);
    emit Modal::find(&rig.m, QStringLiteral("ResetSudokuStatsDialog"))->canceled();
    rig.flush();
    EXPECT_EQ(rig.store()->stats("normal")["count"], 1);
    // The button is looked up afresh, not reached through the earlier pointer, which a page
    // rebuild would leave dangling.
    rig.m.findChild<QPushButton *>(QStringLiteral("ResetSudokuStats"))->click();
    emit Modal::find(&rig.m, QStringLiteral("ResetSudokuStatsDialog"))->confirmed();
    rig.flush();
    EXPECT_EQ(rig.store()->stats("normal")["count"], 0);
    EXPECT_FALSE(rig.m.findChild<QWidget *>(QStringLiteral("SudokuStatistics")));
}

TEST(TableDetail, ASavedCardResumesItsPuzzle)
{
    DetailRig rig(QStringLiteral("sudoku"));
    ASSERT_TRUE(rig.store()->save_game("solo:p2", saved_puzzle("p2", 50)));
    rig.m._show_page(QStringLiteral("detail"));
    rig.flush();
    auto *open = rig.m.findChild<QPushButton *>(QStringLiteral("ResumeButton"));
    ASSERT_TRUE(open);
    open->click();
    QApplication::processEvents();
    EXPECT_EQ(rig.m.current_page, "play");
    EXPECT_EQ(rig.m.sudoku_difficulty, "hard");
    // The resume id is empty once the play page is open, so the screen's own puzzle_id is what
    // proves that the right save was loaded.
    EXPECT_TRUE(rig.m.sudoku_resume_id.isEmpty());
    auto *screen = rig.m.hosted_screen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->puzzle_id, "p2");
}
