// Opens shipped pictures of 5 × 5, 15 × 15 and 50 × 40 half-solved, the pack
// list and a pack page in the phone and tablet windows of both themes, and
// checks that the board and its controls are on screen with cells large
// enough to hit. With NUFAPLAY_CAPTURE_DIR set to a folder the windows are also
// written there as PNG files.
#include "nonogram_fixture.h"

#include "games/nonogram/nonogram_joystick.h"

#include <gtest/gtest.h>

#include <QDir>

using nlohmann::json;

namespace {

using game_test::save;

// The first shipped picture of that size.
QString picture_of(int w, int h)
{
    // Returns the first match in catalogue order, or an empty string when there is none, which the
    // test rejects before it opens a window.
    for (const json &p : NonogramRules::catalog()["puzzles"])
        if (NonogramRules::width(p) == w && NonogramRules::height(p) == h)
            return QString::fromStdString(p["id"].get<std::string>());
    return QString();
}

// Fills every second needed cell, so the picture is half there.
void half_solve(NonogramGame *game)
{
    // All cells go into one begin and end pair, so the game sees a single stroke.
    game->begin_paint();
    int k = 0;
    // k advances only on needed cells, because && stops at the first false operand. Needed cells
    // number 0, 2, 4 are filled and 1, 3, 5 are left. Of the cells that must stay empty, those
    // whose index divides by 7 get a cross.
    for (size_t i = 0; i < game->answer.size(); ++i)
        if (game->answer[i] == 1 && k++ % 2 == 0)
            game->paint(int(i), 1);
        else if (game->answer[i] == 0 && i % 7 == 0)
            game->paint(int(i), 0);
    game->end_paint();
}

} // namespace

TEST(NonogramCaptures, PicturesArePlayableAtAGlanceInBothFormatsAndThemes)
{
    // The picture ids are read from the catalogue, so it has to be loaded before the lookups
    // below.
    NonogramRules::load_catalog_file(QString());
    const QString ids[] = {picture_of(5, 5), picture_of(15, 15), picture_of(50, 40)};
    for (const QString &id : ids)
        ASSERT_FALSE(id.isEmpty());
    const struct { const char *name; QSize size; QStringList args; double min_cell; } formats[] = {
        {"phone", QSize(402, 860), {}, 14}, {"tablet", QSize(800, 1000), {"--window-format=tablet"}, 18}};
    for (const auto &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            NonogramRules::load_catalog_file(QString());
            Main m;
            m.resize(f.size);
            m.show();
            m.start(QStringList{"--test", "--page=games", QStringLiteral("--") + theme} + f.args);
            // Sized again after start, so the window has the size from the table whatever start
            // did to it.
            m.resize(f.size);
            m.selected_game = "nonogram";
            // An empty pack name shows the list of packs; a pack's id shows that pack's page. The
            // page reads these settings when it is built, so they are set before _show_page.
            m.settings["nonogram_pack"] = "";
            m.settings["nonogram_page"] = 0;
            m.settings["nonogram_size_filter"] = 0;
            m._show_page("detail");
            NonogramWindow::flush();
            const QString prefix = QStringLiteral("nonogram-%1-%2-").arg(f.name, theme);
            save(m, prefix + "packs");
            m.settings["nonogram_pack"] = "azbuka";
            m._show_page("detail");
            NonogramWindow::flush();
            save(m, prefix + "pack-page");
            for (const QString &id : ids) {
                // The id must be in place before the game starts, since that is how the picture is
                // chosen.
                m.nonogram_id = id;
                m._start_game("solo");
                NonogramWindow::flush();
                auto *game = qobject_cast<NonogramGame *>(m.table_game.data());
                ASSERT_TRUE(game);
                half_solve(game);
                NonogramWindow::flush();
                // Top edge of the navigation panel in window coordinates, or the window's bottom
                // when there is no panel. The controls' lower edges may touch this line but not
                // pass it.
                const int nav_top = m.navigation_panel ? m.navigation_panel->mapTo(&m, QPoint(0, 0)).y() : m.height();
                EXPECT_LE(game->joystick->mapTo(&m, QPoint(0, game->joystick->height())).y(), nav_top);
                EXPECT_LE(game->undo_button->mapTo(&m, QPoint(0, game->undo_button->height())).y(), nav_top);
                EXPECT_EQ(game->undo_button->height(), 34);
                // At zoom 1 a picture 50 wide gets at most (402 - 46) / 50.35, about 7 pixels a
                // cell, on the phone. The minimum of 14 is met only once the opening zoom is
                // applied, hence the flush after starting.
                EXPECT_GE(game->board->geometry().cell, f.min_cell) << id.toStdString();
                save(m, prefix + QStringLiteral("%1x%2").arg(NonogramRules::width(game->picture)).arg(NonogramRules::height(game->picture)));
                if (id == ids[0]) {
                    game->show_help();
                    NonogramWindow::flush();
                    EXPECT_TRUE(game->help_open);
                    save(m, prefix + "help");
                    // The closing button is found by its text, and the visibility test passes over
                    // hidden buttons.
                    for (QPushButton *b : m.findChildren<QPushButton *>())
                        if (b->isVisible() && b->text() == QStringLiteral("Понятно"))
                            b->click();
                    NonogramWindow::flush();
                    EXPECT_FALSE(game->help_open);
                }
                // Returns to the detail page before the next picture starts; the game pointer is
                // fetched anew each time round.
                m._confirm_leave_game("detail");
                NonogramWindow::flush();
            }
        }
}
