/*
 * Ties the nonogram's screen, detail page, store and settings into one catalogue entry.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"
#include "games/nonogram/nonogram_detail.h"
#include "games/nonogram/nonogram_game.h"
#include "games/nonogram/nonogram_store.h"

// The picture to open stays chosen after play, so it is read, not handed over and emptied.
GameEntry nonogram_entry()
{
    // The window's nonogram_id carries the choice both ways: prepare hands it to the screen,
    // remember writes back the screen's resume key. The dropped keys are the settings the detail
    // page writes, so a new one there belongs here too. Designated initialisers must follow the
    // order of the struct's members.
    return {.id = "nonogram",
            .title = "Японские кроссворды",
            .ready = true,
            .beta = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_nonogram,
            .screen = []() -> QWidget * { return new NonogramGame; },
            .detail = &NonogramDetail::build,
            .play = {.mode = ModeRule::Solo,
                     .saves_on_leave = true,
                     .prepare = [](Main &m, GameScreen &screen) { screen.puzzle_id = m.nonogram_id; },
                     .remember = [](Main &m, GameScreen &screen) { m.nonogram_id = screen.resume_key(); }},
            .reset = {.dropped = {"nonogram_pack", "nonogram_size_filter", "nonogram_page"}},
            .store = {.field = "nonogram_store", .file = "nonograms.sqlite3", .make = &make_store<NonogramStore>,
                      .opens = 5, .closes = 13}};
}
