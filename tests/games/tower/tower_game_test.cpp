/*
 * Plays towers through the program's window with clicks and keys, then checks the shown texts, the
 * JSON state and the store. A test opens a TowerWindow on the detail page, enters the game and
 * drives the board with drop() and run(), which step frames by hand. drop() writes the claw's
 * place into the state just before clicking, so whether a floor lands does not depend on timing.
 * The window's own frames move the claw too, so whole states are compared without it. game() is
 * asked again after the page changes or the window is rebuilt.
 */
#include "tower_fixture.h"

#include "app/catalogue/game_card.h"
#include "foundation/app_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

using nlohmann::json;

namespace {

// Counts the open dialogs by title. The rules dialog bears the same title, so close it before
// counting notices.
int notices(Main &m)
{
    int n = 0;
    for (Modal *d : Modal::group(&m))
        if (d->title == QStringLiteral("Башня"))
            ++n;
    return n;
}

// A new tower, wherever the frames since have moved its claw.
json without_claw(json state)
{
    // The state is taken by value, so the caller's tower keeps its claw. The direction is still
    // compared: a new claw needs (0.783 - 0.217) / 0.24, about 2.4 seconds, to reach its first
    // turn.
    state.erase("current_x");
    return state;
}

void remove_tower_file()
{
    // SQLite may leave side files next to the database. A leftover -wal or -journal could be
    // applied to the next database of that name, so they go together; a file that is not there is
    // simply skipped.
    const QString file = AppPaths::userFile("tower.sqlite3");
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + suffix);
}

} // namespace

TEST(TowerGame, APlayedTowerEndsInAResultAndTheStatistics)
{
    TowerWindow w;
    // The catalogue's card leads to the detail page.
    w.m._show_page("games");
    TowerWindow::flush();
    auto *card = w.m.findChild<GameCard *>("Card_tower");
    ASSERT_TRUE(card);
    QTest::mouseClick(card->launch_button(), Qt::LeftButton);
    TowerWindow::flush();
    ASSERT_EQ(w.m.current_page, "detail");
    ASSERT_EQ(w.m.selected_game, "tower");
    ASSERT_TRUE(w.click("Mode_solo"));
    TowerGame *game = w.game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->status->text(), "Этажей: 0");
    EXPECT_EQ(game->caption->text(), "Очки: 0 · Раскачивание: 0%");
    // Leaving before the first drop stores nothing.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_TRUE(w.store()->saved_games().empty());
    EXPECT_FALSE(w.texts().contains("Незавершённые игры"));

    ASSERT_TRUE(w.click("Mode_solo"));
    // Leaving the page may have destroyed the earlier view, so the old pointer must not be used
    // again.
    game = w.game();
    // The nth perfect drop in a row scores n + 1: 2, then 2 + 3 = 5, then 5 + 4 = 9. The series is
    // shown from the second on.
    const QString captions[] = {"Очки: 2 · Раскачивание: 0%", "Очки: 5 · Раскачивание: 0% · Идеально ×2",
                                "Очки: 9 · Раскачивание: 0% · Идеально ×3"};
    for (const QString &caption : captions) {
        w.drop();
        EXPECT_EQ(game->caption->text(), caption);
    }
    EXPECT_EQ(game->status->text(), "Этажей: 3");
    EXPECT_EQ(w.store()->saved_games().size(), 1u);

    // The claw stands at 0.5 + 0.4 = 0.9 with a floor 0.306 wide, whose left edge 0.747 is past
    // the support's right edge 0.704. The miss adds 0.3 to the sway, shown as 30%.
    w.drop(0.4);
    ASSERT_TRUE(game->board->collapsing);
    EXPECT_EQ(game->status->text(), "Башня упала");
    EXPECT_EQ(game->caption->text(), "Очки: 9 · Раскачивание: 30%") << "a fallen tower shows no series";
    EXPECT_FALSE(game->result_button->isVisible()) << "the result waits for the collapse";
    w.run(1.5);
    ASSERT_TRUE(game->result_button->isVisible());
    EXPECT_EQ(game->result_button->text(), "Башня упала · Новая игра");
    const QRect over = game->result_button->geometry();
    EXPECT_EQ(over.width(), int(game->board->width() * 0.84));
    EXPECT_EQ(over.height(), 52);
    // QRect::center() works in whole pixels, hence the tolerance of one.
    EXPECT_NEAR(over.center().x(), game->board->width() / 2, 1);
    EXPECT_TRUE(w.store()->saved_games().empty());
    // Three landed floors and the final miss make 4.
    EXPECT_EQ(w.store()->summary(), (json{{"games", 1}, {"best", 9}, {"floors", 4}}));
    // More drops are refused.
    w.click("TowerDrop");
    EXPECT_FALSE(game->board->dropping);

    ASSERT_TRUE(w.click("TowerResult"));
    EXPECT_EQ(without_claw(game->state), without_claw(TowerRules::initial())) << "a fallen tower is replaced without a question";
    ASSERT_TRUE(w.click("GameBack"));
    const QStringList texts = w.texts();
    const int stats = int(texts.indexOf("Статистика"));
    ASSERT_GE(stats, 0) << texts.join(" | ").toStdString();
    // Everything after the heading is compared, so the statistics must stay the last texts of the
    // page, each label followed by its value.
    EXPECT_EQ(texts.mid(stats + 1), QStringList({"Игра", "Башня", "Рекорд", "9", "Этажей", "4", "Партий", "1"}));

    ASSERT_TRUE(w.click("TowerStatsReset"));
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_FALSE(w.texts().contains("Статистика"));
}

TEST(TowerGame, RestartingAFinishedTowerKeepsItsResult)
{
    TowerWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    TowerGame *game = w.game();
    w.drop();
    w.drop();
    // The id is taken before the tower falls, because restarting a finished tower gives it a new
    // one. Under the old id the next save would overwrite the finished result.
    const QString finished = game->puzzle_id;
    w.drop_to_end();
    ASSERT_EQ(w.store()->summary()["games"], 1);

    ASSERT_TRUE(w.click("TowerReset"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_EQ(without_claw(game->state), without_claw(TowerRules::initial()));
    EXPECT_NE(game->puzzle_id, finished);
    EXPECT_FALSE(game->result_button->isVisible());
    w.drop();
    // The new tower's drop adds a saved game but no statistic: best 5 is 2 + 3 and floors 3 is two
    // landings and the miss, all from the fallen tower.
    EXPECT_EQ(w.store()->summary(), (json{{"games", 1}, {"best", 5}, {"floors", 3}}));
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
}

TEST(TowerGame, RestartingAStandingTowerKeepsItsIdAndDropsItsSavedGame)
{
    TowerWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    TowerGame *game = w.game();
    // Nothing to restart before the first drop.
    ASSERT_TRUE(w.click("TowerReset"));
    EXPECT_FALSE(Modal::find(&w.m, "TicActionDialog"));
    w.drop();
    w.drop(0.05);
    const QString id = game->puzzle_id;
    ASSERT_TRUE(w.click("TowerReset"));
    ASSERT_TRUE(w.confirm("Начать"));
    // Unlike a finished tower, a standing one has no result to keep, so it goes on under the same
    // id.
    EXPECT_EQ(game->puzzle_id, id);
    EXPECT_EQ(without_claw(game->state), without_claw(TowerRules::initial()));
    EXPECT_TRUE(w.store()->saved_games().empty());
    EXPECT_EQ(game->status->text(), "Этажей: 0");

    // A new game over a standing tower asks, then keeps it among the unfinished.
    w.drop();
    ASSERT_TRUE(w.click("TowerNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_NE(game->puzzle_id, id);
    // Only the tower left standing is listed; the new one has no drop yet.
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    EXPECT_EQ(w.store()->saved_games()[0]["id"], id.toStdString());
}

TEST(TowerGame, AResumedTowerStandsExactlyAsItWasLeftAfterARestart)
{
    // Also removed at the start, since a failed ASSERT returns before the removal at the end.
    remove_tower_file();
    json left;
    QString id;
    {
        // The braces close this window, and its store with it, before the second one opens the
        // same file.
        TowerWindow w(true);
        ASSERT_TRUE(w.click("Mode_solo"));
        TowerGame *game = w.game();
        w.drop();
        w.drop(0.06);
        w.drop(-0.05);
        w.run(0.37);
        // The second floor, 0.34 wide and 0.06 off, alone adds 0.06 / 0.17 × 0.32, about 0.11.
        ASSERT_GT(game->state["instability"].get<double>(), 0.0);
        left = game->state;
        id = game->puzzle_id;
        ASSERT_TRUE(w.click("GameBack"));
        ASSERT_EQ(w.m.current_page, "detail");
    }
    {
        TowerWindow w(true);
        const QStringList texts = w.texts();
        ASSERT_TRUE(texts.contains("Башня · 3 этажа")) << texts.join(" | ").toStdString();
        ASSERT_TRUE(texts.contains("Высота"));
        ASSERT_TRUE(w.click("ResumeButton"));
        TowerGame *game = w.game();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->puzzle_id, id);
        // The window's own frames may have moved the claw a little since.
        EXPECT_EQ(without_claw(game->state), without_claw(left));
        // With three drops the claw moves at 0.294 per second, so 0.05 allows about 0.17 seconds
        // of frames.
        EXPECT_NEAR(game->state["current_x"].get<double>(), left["current_x"].get<double>(), 0.05);
        const json stored = w.store()->saved_games()[0]["state"];
        // Here the claw is compared too, since frames do not touch the stored copy. A refused
        // restore gives an empty optional and fails as well.
        EXPECT_EQ(TowerRules::restore(stored), std::optional<json>(left)) << "the very reals were stored";
        EXPECT_EQ(game->board->visual_instability, left["instability"].get<double>()) << "the sway shows at once";
        EXPECT_EQ(game->status->text(), "Этажей: 3");
        // A damaged saved tower is not offered and starts nothing.
        ASSERT_TRUE(w.store()->save_game("broken", json{{"id", "broken"}, {"state", json{{"floors", json::array()}}}}));
        // The id is set directly because the detail page gives no button for a damaged tower.
        w.m.tower_resume_id = "broken";
        w.m._show_page("play");
        TowerWindow::flush();
        ASSERT_TRUE(w.game());
        EXPECT_EQ(without_claw(w.game()->state), without_claw(TowerRules::initial()));
        // The fallback tower needs an id of its own, or its first save would go over the damaged
        // entry.
        EXPECT_NE(w.game()->puzzle_id, "broken");
        ASSERT_TRUE(w.click("GameBack"));
        // Two towers were saved, but only the readable one gets a card.
        EXPECT_EQ(w.texts().count("Высота"), 1);

        ASSERT_TRUE(w.click("DeleteSavedGame"));
        ASSERT_TRUE(w.confirm("Удалить"));
        EXPECT_FALSE(w.texts().contains("Незавершённые игры"));
    }
    remove_tower_file();
}

TEST(TowerGame, RulesPhysicsAndAFailedSave)
{
    TowerWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    TowerGame *game = w.game();

    ASSERT_TRUE(w.click("TowerHelpButton"));
    Modal *help = Modal::find(game, "TowerHelp");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Башня");
    EXPECT_EQ(help->dialog_text.count("\n\n"), 3);
    // Asking for the rules while they are open must not stack a second dialog.
    game->show_help();
    EXPECT_EQ(game->findChildren<Modal *>("TowerHelp").size(), 1);
    // The claw keeps swinging behind the rules.
    const double claw = game->state["current_x"].get<double>();
    w.run(0.5);
    EXPECT_NE(game->state["current_x"].get<double>(), claw);
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_FALSE(Modal::find(game, "TowerHelp"));

    QPushButton *physics = w.button("TowerPhysics");
    ASSERT_TRUE(physics);
    // The name tells what the next press does, so it changes with each toggle.
    EXPECT_EQ(physics->accessibleName(), "Показать физику башни");
    physics->click();
    EXPECT_TRUE(game->board->show_physics);
    EXPECT_EQ(physics->accessibleName(), "Скрыть физику башни");
    physics->click();
    EXPECT_FALSE(game->board->show_physics);
    EXPECT_EQ(physics->accessibleName(), "Показать физику башни");

    // Space and Enter on the view drop as the button does.
    game->state["current_x"] = 0.5;
    QTest::keyClick(game->board, Qt::Key_Space);
    EXPECT_TRUE(game->board->dropping);
    w.run(0.7);

    // A closed store makes each later save fail while the game itself plays on.
    w.store()->close();
    w.drop();
    EXPECT_EQ(notices(w.m), 1);
    w.drop();
    EXPECT_EQ(notices(w.m), 1) << "the notice comes once per screen";
    // The notice is held back after the first time, but the failure is still returned to the
    // caller.
    EXPECT_FALSE(game->save_progress());
}

TEST(TowerGame, AThemeChangeReopensTheSameTower)
{
    TowerWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    w.drop();
    w.drop(0.04);
    // The id and state are copied out because the rebuild replaces the view they come from.
    const QString id = w.game()->puzzle_id;
    const json before = w.game()->state;
    w.m.settings["theme"] = 1;
    ASSERT_TRUE(w.m._rebuild());
    TowerWindow::flush();
    ASSERT_EQ(w.m.current_page, "play");
    ASSERT_TRUE(w.game());
    EXPECT_EQ(w.game()->puzzle_id, id);
    EXPECT_EQ(without_claw(w.game()->state), without_claw(before));
}

// Space and Enter drop a floor wherever the keyboard focus is, as long as no dialog
// is open: pressing the result button must not leave them with the diagram toggle.
TEST(TowerGame, SpaceAndEnterDropWhateverControlHasTheFocus)
{
    TowerWindow w;
    // Qt gives a widget the keyboard focus only in the active window; without this focusWidget()
    // could be null throughout.
    w.m.activateWindow();
    QApplication::setActiveWindow(&w.m);
    ASSERT_TRUE(w.click("Mode_solo"));
    TowerGame *game = w.game();
    ASSERT_TRUE(game);
    w.drop_to_end();
    ASSERT_TRUE(game->result_button->isVisible());
    // The result button pressed from the keyboard, as a person tabbing to it would.
    game->result_button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(game->result_button, Qt::Key_Space);
    TowerWindow::flush();
    ASSERT_FALSE(TowerRules::lost(game->state));
    ASSERT_EQ(TowerRules::actions(game->state), 0);

    QPushButton *physics = w.button("TowerPhysics");
    ASSERT_TRUE(physics);
    const struct {
        const char *name;
        // Null leaves the focus wherever it went when the result button was hidden.
        QWidget *focus;
    } holders[] = {
        {"after the result", nullptr},
        {"diagram toggle", physics},
        {"restart", w.button("TowerReset")},
        {"new game", w.button("TowerNewGame")},
        {"help", w.button("TowerHelpButton")},
        {"navigation bar", w.m.nav_buttons.value("games").data()},
    };
    // Counts over all rows: six holders with three keys make 18 drops on one tower, so a key that
    // restarted it would break the count.
    int floors = 0;
    for (const auto &h : holders)
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(h.name) + " key " + std::to_string(int(key)));
            if (h.focus)
                h.focus->setFocus(Qt::TabFocusReason);
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : game->board.data();
            // The claw over the top floor, so the drop lands.
            const nlohmann::json &top = game->state["floors"].back();
            game->state["current_x"] = top["x"].get<double>() + game->board->current_top_shift();
            QTest::keyClick(target, key);
            EXPECT_TRUE(game->board->dropping);
            w.run(0.7);
            EXPECT_EQ(TowerRules::actions(game->state), ++floors);
            // The focused button must not act on the key as well: the diagram stays off and the
            // page stays open.
            EXPECT_FALSE(game->board->show_physics);
            EXPECT_EQ(w.m.current_page, "play");
            EXPECT_FALSE(TowerRules::lost(game->state));
        }

    // With the rules open, the keys belong to the dialog.
    ASSERT_TRUE(w.click("TowerHelpButton"));
    Modal *help = Modal::find(game, "TowerHelp");
    ASSERT_TRUE(help);
    // The focus is put behind the dialog on purpose, so an open dialog alone has to stop the drop.
    physics->setFocus(Qt::TabFocusReason);
    QTest::keyClick(physics, Qt::Key_Return);
    EXPECT_FALSE(game->board->dropping);
    EXPECT_EQ(TowerRules::actions(game->state), floors);
}
