/*
 * Describes the puzzle to the catalogue: its cover, how to create its screen and detail page, and
 * where its data lives.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/nufets/nufets_detail.h"
#include "games/nufets/nufets_game.h"

GameEntry nufets_entry()
{
    // "nufets_store" is also the name by which the detail page and the game look up their store,
    // and "nufets_difficulty" the setting they read, so these strings must change together.
    return {.id = "nufets",
            .title = "Тише, нюфята!",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_nufets_cover,
            .cover_image = "nufets/cover.webp",
            .cover_text = false,
            .cover_any_thread = true,
            .screen = []() -> QWidget * { return new NufetsGame; },
            .detail = &NufetsDetail::build,
            .play = {.saves_on_leave = true, .resume = &Main::nufets_resume_id},
            .reset = {.kept = {"nufets_difficulty"}},
            .store = {.field = "nufets_store", .file = "nufets.sqlite3", .make = &make_store<SeriesStore>,
                      .opens = 4, .closes = 12}};
}
