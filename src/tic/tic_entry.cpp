#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "foundation/series_store.h"

// The window itself draws tic-tac-toe's detail page and board, with its companion,
// so the entry names no screen or page of its own.
GameEntry tic_entry()
{
    return {.id = "tic",
            .title = "Крестики-нолики",
            .ready = true,
            .modes = {"solo", "local", "online"},
            .cover = &GameArt::_draw_tic_preview,
            .online = {.detail_follows_room = true},
            .store = {.field = "series", .file = "series.sqlite3", .make = &make_store<SeriesStore>,
                      .opens = 20, .closes = 20}};
}
