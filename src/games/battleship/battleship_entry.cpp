/*
 * Describes battleship to the catalogue, from its title and modes to the functions that make its
 * screen, detail page and store. The resume pointer names the same window field that saved-game
 * cards write, and the screen and detail page look the store up by the field name given here.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/battleship/battleship_detail.h"
#include "games/battleship/battleship_game.h"

GameEntry battleship_entry()
{
    return {.id = "battleship",
            .title = "Морской бой",
            .ready = true,
            .modes = {"solo", "online"},
            .cover = &GameArt::_draw_battleship_preview,
            .screen = []() -> QWidget * { return new BattleshipGame; },
            .detail = &BattleshipDetail::build,
            .play = {.mode = ModeRule::GameMode, .saves_on_leave = true, .resume = &Main::battleship_resume_id},
            .store = {.field = "battleship_store", .file = "battleship.sqlite3", .make = &make_store<SeriesStore>,
                      .opens = 9, .closes = 16}};
}
