/*
 * Gives the catalogue one GameEntry for the game: its card, the functions that make its screen,
 * detail page and store, and pointers to the host fields that hold its settings.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "games/nuts/nuts_detail.h"
#include "games/nuts/nuts_game.h"
#include "games/nuts/nuts_store.h"

GameEntry nuts_entry()
{
    // The store field name is also the key NutsGame::store() passes to the host, so the two
    // strings must stay equal.
    return {.id = "nuts",
            .title = "Гайки и болты",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_nuts_cover,
            .cover_image = "nuts-card.png",
            .screen = []() -> QWidget * { return new NutsGame; },
            .detail = &NutsDetail::build,
            .play = {.saves_on_leave = true, .resume = &Main::nuts_resume_id},
            .reset = {.from_host = {{"nuts_mode", &Main::nuts_mode},
                                     {"nuts_difficulty", &Main::nuts_difficulty},
                                     {"nuts_bolts", &Main::nuts_bolts}}},
            .store = {.field = "nuts_store", .file = "nuts.sqlite3", .make = &make_store<NutsStore>,
                      .opens = 10, .closes = 10}};
}
