/*
 * Registers the tower with the catalogue through a single GameEntry.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "games/tower/tower_detail.h"
#include "games/tower/tower_game.h"
#include "games/tower/tower_store.h"

// The resume member is the one that the detail page sets for a saved tower, and "tower_store" is
// the name by which page and screen look up the store; these must stay in step.
GameEntry tower_entry()
{
    return {.id = "tower",
            .title = "Башня",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_tower_cover,
            .cover_image = "tower-cover.svg",
            .cover_text = false,
            .cover_any_thread = true,
            .screen = []() -> QWidget * { return new TowerGame; },
            .detail = &TowerDetail::build,
            .play = {.saves_on_leave = true, .resume = &Main::tower_resume_id},
            .store = {.field = "tower_store", .file = "tower.sqlite3", .make = &make_store<TowerStore>,
                      .opens = 7, .closes = 15}};
}
