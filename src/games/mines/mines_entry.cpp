/*
 * Describes minesweeper to the catalogue: how to create its screen and store, which function
 * builds its detail page, and which member of Main carries the id of the game to resume.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "games/mines/mines_detail.h"
#include "games/mines/mines_game.h"
#include "games/mines/mines_store.h"

GameEntry mines_entry()
{
    return {.id = "mines",
            .title = "Сапёр",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_mines_preview,
            .screen = []() -> QWidget * { return new MinesGame; },
            .detail = &MinesDetail::build,
            .play = {.saves_on_leave = true, .resume = &Main::mines_resume_id},
            .store = {.field = "mines_store", .file = "mines.sqlite3", .make = &make_store<MinesStore>,
                      .opens = 19, .closes = 7}};
}
