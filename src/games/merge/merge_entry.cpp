/*
 * Describes the game to the catalogue as one GameEntry of pointers and strings. Two of the strings
 * are shared with MergeGame, which looks its store up as "merge_store" and reads its difficulty
 * from "merge_difficulty", so they change together.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "games/merge/merge_detail.h"
#include "games/merge/merge_game.h"
#include "games/merge/merge_store.h"

GameEntry merge_entry()
{
    return {.id = "merge",
            .title = "Слияние чисел",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_merge_preview,
            .screen = []() -> QWidget * { return new MergeGame; },
            .detail = &MergeDetail::build,
            .play = {.saves_on_leave = true, .resume = &Main::merge_resume_id},
            .reset = {.dropped = {"merge_difficulty"}},
            .store = {.field = "merge_store", .file = "merge.sqlite3", .make = &make_store<MergeStore>,
                      .opens = 17, .closes = 9}};
}
