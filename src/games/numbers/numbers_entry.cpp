/*
 * Fills in the catalogue's record for the numbers game: plain values such as its id, title and
 * modes, next to callbacks that draw the cover, create the screen, build the detail page and make
 * the store. Nothing is created here; the screen lambda allocates a new NumberGame at each call.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "foundation/number_store.h"
#include "games/numbers/number_detail.h"
#include "games/numbers/number_game.h"

GameEntry numbers_entry()
{
    return {.id = "numbers",
            .title = "Совпадения чисел",
            .ready = true,
            .modes = {"solo", "online"},
            .cover = &GameArt::_draw_numbers_preview,
            .screen = []() -> QWidget * { return new NumberGame; },
            .detail = &NumberDetail::build,
            .play = {.node = "NumberGame",
                     .mode = ModeRule::GameMode,
                     .saves_on_leave = true,
                     .resume = &Main::number_resume_id},
            .online = {.detail_follows_room = true},
            .store = {.field = "number_store", .file = "numbers.sqlite3", .make = &make_store<NumberStore>,
                      .opens = 18, .closes = 8}};
}
