/*
 * Plays pictures through the program's window and checks the game, its store, the detail pages and
 * the joystick together. Tests open a picture from its card, paint either through the board's
 * strokes or directly between begin_paint and end_paint, and then read the game state, the labels
 * and the saved rows. Fixture pictures need only their top-left cell, so one stroke there solves a
 * picture and any other filled cell is a mistake. Game and widget pointers are fetched again after
 * navigation, because the pages are rebuilt.
 */
#include "nonogram_fixture.h"

#include <gtest/gtest.h>

#include "games/nonogram/nonogram_joystick.h"

#include <QComboBox>
#include <QLabel>

using nlohmann::json;

namespace {

std::vector<std::pair<int, int>> squares(int n, int side = 5)
{
    return std::vector<std::pair<int, int>>(size_t(n), {side, side});
}

} // namespace

TEST(NonogramGame, LargePicturesAreFramedTwoFramesAfterLoading)
{
    NonogramWindow w(fixture_catalog({{39, 39}, {40, 40}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    // A side of 39 stays at the normal zoom; 40 is the first size to be framed.
    EXPECT_DOUBLE_EQ(game->board->zoom, 1.0);
    w.m.settings["nonogram_pack"] = "s";
    ASSERT_TRUE(w.click("NonogramPacks"));
    game = w.open("s-001");
    ASSERT_TRUE(game);
    // The opening zoom aims at 18-pixel cells: a base cell of 8 gives 18 / 8 = 2.25. It is set
    // after loading, so this relies on the flush inside open.
    EXPECT_DOUBLE_EQ(game->board->zoom, std::max(game->board->min_zoom(), 18.0 / game->board->base_cell()));
    EXPECT_GT(game->board->zoom, 1.0);
}

TEST(NonogramGame, StrokesSaveSolveAndLeadToTheNextPicture)
{
    NonogramWindow w(fixture_catalog({{5, 5}, {6, 5}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->title->text(), "Проба · 01");
    // Two pixels inside the grid's corner is cell 0, the one cell the answer needs.
    game->board->begin(game->board->geometry().grid.topLeft() + QPointF(2, 2), -1);
    EXPECT_EQ(game->stroke_count, 1);
    game->board->finish_stroke();
    EXPECT_EQ(game->state["outcome"], "solved");
    EXPECT_EQ(game->title->text(), "Картинка s-000 · Готово!");
    EXPECT_EQ(w.store()->statuses()["s-000"], "solved");
    ASSERT_TRUE(w.button("NonogramNext"));
    ASSERT_TRUE(w.click("NonogramNext"));
    EXPECT_EQ(game->puzzle_id, "s-001");
    // The game and the window each keep the id, and both have to move on.
    EXPECT_EQ(w.m.nonogram_id, "s-001");
    // After the pack's last picture the pack's page comes back.
    game->board->begin(game->board->geometry().grid.topLeft() + QPointF(2, 2), -1);
    game->board->finish_stroke();
    ASSERT_TRUE(w.click("NonogramNext"));
    EXPECT_FALSE(w.game());
    EXPECT_EQ(w.m.current_page, "detail");
    EXPECT_TRUE(w.button("NonogramPlay_s-001"));
    EXPECT_EQ(w.button("NonogramPlay_s-001")->text(), "Готово ✓");
}

TEST(NonogramGame, LeavingMidStrokeCommitsIt)
{
    NonogramWindow w(fixture_catalog({{10, 10}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    const auto g = game->board->geometry();
    // 3.5 cells in from each edge is the centre of column 3, row 3: index 3 * 10 + 3 = 33.
    game->board->begin(g.grid.topLeft() + QPointF(g.cell * 3.5, g.cell * 3.5), -1);
    ASSERT_TRUE(game->board->dragging);
    // Leaves with the stroke still open; finish_stroke is not called here.
    ASSERT_TRUE(w.click("NonogramPacks"));
    EXPECT_FALSE(w.game());
    const json saved = w.store()->load_game("s-000");
    EXPECT_EQ(saved["moves"], 1);
    EXPECT_EQ(saved["cells"][33], 1);
    EXPECT_EQ(w.button("NonogramPlay_s-000")->text(), "Продолжить");
}

TEST(NonogramGame, AFailingStoreKeepsThePlayerAndReportsOnce)
{
    NonogramWindow w(fixture_catalog({{5, 5}, {5, 5}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    NonogramStore broken;   // never opened: every save fails
    game->store_override = &broken;
    game->board->begin(game->board->geometry().grid.topLeft() + QPointF(2, 2), -1);
    game->board->finish_stroke();
    EXPECT_TRUE(game->warning);
    ASSERT_EQ(game->state["outcome"], "solved");
    ASSERT_TRUE(w.click("NonogramNext"));
    EXPECT_EQ(game->puzzle_id, "s-000");   // the next picture waits for a good save
    EXPECT_FALSE(game->save_progress());
    // The broken store is declared after the window and so destroyed before it. Clearing the
    // override keeps the closing game from using a store that is gone.
    game->store_override = nullptr;
}

TEST(NonogramGame, ChecksAndHintsManageTheHighlights)
{
    NonogramWindow w(fixture_catalog({{5, 5}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    // The answer needs only cell 0, so these three fills are all mistakes.
    for (int i : {2, 3, 4}) {
        game->begin_paint();
        game->paint(i, 1);
        game->end_paint();
    }
    game->check_errors();
    EXPECT_EQ(game->error_cells.size(), 3u);
    EXPECT_EQ(game->feedback->text(), "Подсвечено ошибок: 3");
    game->begin_paint();
    // Clearing a highlighted cell removes it from the errors at once and updates the count,
    // without another check.
    game->paint(2, -1);
    game->end_paint();
    EXPECT_EQ(game->feedback->text(), "Подсвечено ошибок: 2");
    game->hint();
    EXPECT_TRUE(game->feedback->isHidden());
    EXPECT_EQ(game->error_cells.size(), 1u);   // the hinted cell leaves, the other stays
    EXPECT_EQ(game->state["hints"], 1);
}

TEST(NonogramDetail, FilteredCardsKeepTheirFullNumbers)
{
    NonogramWindow w(fixture_catalog({{5, 5}, {6, 6}, {5, 5}, {7, 7}, {6, 6}}));
    auto *filter = w.m.findChild<QComboBox *>("NonogramSizeFilter");
    ASSERT_TRUE(filter);
    // One entry for each of the three different sizes, plus one more.
    ASSERT_EQ(filter->count(), 4);
    EXPECT_EQ(filter->itemText(2), "6 × 6");
    filter->setCurrentIndex(2);
    // Qt emits activated only for a choice made by the user, so setCurrentIndex alone would not
    // trigger it.
    emit filter->activated(2);
    w.flush();
    EXPECT_EQ(w.m.settings["nonogram_size_filter"], 6006);
    QStringList numbers;
    for (QLabel *l : w.m.content->findChildren<QLabel *>("NonogramNumber"))
        numbers << l->text();
    EXPECT_EQ(numbers, (QStringList{"03", "04"}));
}

TEST(NonogramDetail, SixtyPicturesFitOnePageAndSixtyOneNeedTwo)
{
    {
        // The inner block closes this window before the next one installs its own catalogue; both
        // share the same one.
        NonogramWindow w(fixture_catalog(squares(60)));
        EXPECT_FALSE(w.m.content->findChild<QWidget *>("NonogramPager"));
        EXPECT_EQ(w.m.content->findChildren<QLabel *>("NonogramNumber").size(), 60);
    }
    NonogramWindow w(fixture_catalog(squares(61)));
    ASSERT_TRUE(w.m.content->findChild<QWidget *>("NonogramPager"));
    EXPECT_EQ(w.m.content->findChild<QLabel *>("NonogramPageLabel")->text(), "Страница 1 из 2 · 61 картинок");
    ASSERT_TRUE(w.click("NonogramNextPage"));
    const auto numbers = w.m.content->findChildren<QLabel *>("NonogramNumber");
    ASSERT_EQ(numbers.size(), 1);
    // Numbering runs on across pages: 60 cards on the first leave number 61 alone on the second.
    EXPECT_EQ(numbers[0]->text(), "61");
    EXPECT_FALSE(w.button("NonogramNextPage")->isEnabled());
}

TEST(NonogramDetail, PackCountsIgnoreStoredPicturesTheCatalogueLost)
{
    NonogramWindow w(fixture_catalog(squares(2)), QSize(402, 860), "");
    ASSERT_TRUE(w.store()->save_game(json{{"id", "s-000"}, {"cells", json::array({1})}, {"moves", 1}, {"outcome", "solved"}}));
    // This id is not in the catalogue, so it must not add to the total shown.
    ASSERT_TRUE(w.store()->save_game(json{{"id", "gone"}, {"cells", json::array({1})}, {"moves", 1}, {"outcome", "solved"}}));
    // The page was built before the rows were saved and has to be built again to count them.
    w.m._show_page("detail");
    w.flush();
    EXPECT_EQ(w.m.content->findChild<QLabel *>("NonogramTotal")->text(), "Открыто 1 из 2 картинок");
    EXPECT_EQ(w.store()->statuses().size(), 2u);   // the stale row stays stored
}

TEST(NonogramDetail, AnEmptyCatalogueExplainsAndOpensNothing)
{
    // An empty object makes the fixture point the rules at a file that does not exist.
    NonogramWindow w(json::object(), QSize(402, 860), "");
    EXPECT_TRUE(w.m.content->findChild<QLabel *>("NonogramMissing"));
    for (QPushButton *b : w.m.content->findChildren<QPushButton *>())
        EXPECT_FALSE(b->objectName().startsWith("NonogramPlay_"));
}

TEST(NonogramJoystick, ADeadZoneAtTheCentreAndFullSpeedAtTheRim)
{
    NonogramWindow w(fixture_catalog({{50, 50}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    // The largest zoom leaves room to pan, so the edges of the picture do not cut the movement
    // short.
    game->board->set_zoom(game->board->max_zoom());
    game->board->pan = QPointF(-200, -200);
    game->board->pan_by(QPointF());
    NonogramJoystick *stick = game->joystick;
    const QPointF centre = QRectF(stick->rect()).center();
    const double reach = std::max(18.0, std::min(stick->width(), stick->height()) * 0.31);
    // A tenth of the reach falls inside the dead zone, so the step below must leave the pan
    // exactly as it was.
    stick->press(centre + QPointF(reach * 0.1, 0), -1);
    stick->step(0.05);
    EXPECT_EQ(game->board->pan, QPointF(-200, -200));
    // Twice the reach still counts as full deflection, no faster than the rim. Pushing right
    // lowers the pan's x, which slides the picture left.
    stick->update_direction(centre + QPointF(reach * 2, 0));
    stick->step(0.5);   // a long frame counts as 0.05 s
    // 18 pixels in 0.05 s is 360 pixels a second; taking the whole 0.5 s would have moved it 180.
    EXPECT_DOUBLE_EQ(game->board->pan.x(), -218);
    EXPECT_DOUBLE_EQ(game->board->pan.y(), -200);
    stick->release();
    EXPECT_EQ(stick->direction, QPointF());
}

TEST(NonogramGame, TheHelpBlocksStrokesUntilItCloses)
{
    NonogramWindow w(fixture_catalog({{5, 5}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    game->show_help();
    w.flush();
    ASSERT_TRUE(game->help_open);
    ASSERT_TRUE(game->findChild<QWidget *>("NonogramHelp"));
    // The stroke is started on the board directly, so the refusal has to come from the game's
    // state and not from the help covering the mouse.
    game->board->begin(game->board->geometry().grid.topLeft() + QPointF(2, 2), -1);
    EXPECT_FALSE(game->board->dragging);
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_FALSE(game->help_open);
    game->board->begin(game->board->geometry().grid.topLeft() + QPointF(2, 2), -1);
    EXPECT_TRUE(game->board->dragging);
    game->board->finish_stroke();
}

TEST(NonogramGame, RestartingASolvedPictureKeepsItSolvedInTheCollection)
{
    NonogramWindow w(fixture_catalog({{5, 5}}));
    NonogramGame *game = w.open("s-000");
    ASSERT_TRUE(game);
    // The empty rows' zero clues read as matched from the start.
    EXPECT_TRUE(game->line_matched(4, false));
    EXPECT_FALSE(game->line_matched(0, false));
    game->begin_paint();
    game->paint(0, 1);
    game->end_paint();
    ASSERT_EQ(game->state["outcome"], "solved");
    EXPECT_TRUE(game->line_matched(0, false));
    // Only asks for confirmation; the state is cleared once the button below is clicked.
    game->reset();
    w.flush();
    ASSERT_TRUE(w.click("Начать"));   // the confirmation's action
    EXPECT_EQ(game->state["moves"], 0);
    EXPECT_EQ(game->title->text(), "Проба · 01");
    EXPECT_DOUBLE_EQ(game->board->reveal, 0.0);
    ASSERT_TRUE(w.click("NonogramPacks"));
    // The solved mark outlives the restart: the picture is back at 0 moves, yet its card still
    // reads as done.
    EXPECT_EQ(w.button("NonogramPlay_s-000")->text(), "Готово ✓");
}

// A row that cannot be read back is kept while the picture is open and left, and
// only the player's first move replaces it.
TEST(NonogramGame, ADamagedRowStaysUntilTheFirstMove)
{
    const std::vector<std::string> damaged = {
        "{not json", "[1,2]", R"({"id":"s-000","cells":[1,1]})", R"({"id":"s-000","cells":"x","moves":3})",
        R"({"id":"other","cells":[]})", R"({"id":"s-000","cells":[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],"moves":1000000000})",
    };
    for (const std::string &text : damaged) {
        NonogramWindow w(fixture_catalog({{10, 10}}));
        // Written with plain SQL, after the window has opened its store and before the picture is
        // opened, so the text reaches the table without passing through save_game.
        SQLite::Statement put(*w.store()->db.db(), "INSERT INTO pictures (id, data, solved) VALUES ('s-000', ?, 0)");
        put.bind(1, text);
        put.exec();
        // Reads the raw text past the store's loader, which could not show whether a damaged row
        // was left alone.
        auto stored = [&w] {
            SQLite::Statement q(*w.store()->db.db(), "SELECT data FROM pictures WHERE id = 's-000'");
            return q.executeStep() ? q.getColumn(0).getString() : std::string();
        };
        NonogramGame *game = w.open("s-000");
        ASSERT_TRUE(game) << text;
        // An unreadable row gives the player a fresh picture instead of blocking it.
        EXPECT_EQ(game->state, NonogramRules::initial(game->picture)) << text;
        ASSERT_TRUE(w.click("NonogramPacks")) << text;
        EXPECT_EQ(stored(), text) << "left as it was";
        game = w.open("s-000");
        ASSERT_TRUE(game) << text;
        const auto g = game->board->geometry();
        game->board->begin(g.grid.topLeft() + QPointF(g.cell * 3.5, g.cell * 3.5), -1);
        game->board->finish_stroke();
        ASSERT_TRUE(w.click("NonogramPacks")) << text;
        // The move count starts from 1, so nothing of the damaged row is carried over.
        EXPECT_EQ(w.store()->load_game("s-000")["moves"], 1) << text;
    }
}
