/*
 * Describes the maze to the catalogue: its screen, detail page, cover, resume field, kept setting
 * and store.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/maze/maze_detail.h"
#include "games/maze/maze_game.h"

GameEntry maze_entry()
{
    // "maze_store" and "maze_difficulty" are looked up by the same strings in the screen and the
    // detail page, so a rename has to reach all three.
    return {.id = "maze",
            .title = "Лабиринт",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_maze_preview,
            .cover_text = false,
            .cover_any_thread = true,
            .screen = []() -> QWidget * { return new MazeGame; },
            .detail = &MazeDetail::build,
            .play = {.saves_on_leave = true, .resume = &Main::maze_resume_id},
            .reset = {.kept = {"maze_difficulty"}},
            .store = {.field = "maze_store", .file = "maze.sqlite3", .make = &make_store<SeriesStore>,
                      .opens = 6, .closes = 14}};
}
