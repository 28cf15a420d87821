/*
 * Describes air hockey to the catalogue in one record: how to make its screen and detail page, the
 * modes it offers, the host field with the id of a match to resume, the setting kept on a reset
 * and the store behind it.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/hockey/hockey_detail.h"
#include "games/hockey/hockey_game.h"

GameEntry hockey_entry()
{
    // The screen is made without a parent, so the caller of that lambda has to take ownership.
    return {.id = "hockey",
            .title = "Аэрохоккей",
            .ready = true,
            .modes = {"solo", "local", "online"},
            .cover = &GameArt::_draw_hockey_preview,
            .cover_text = false,
            .cover_any_thread = true,
            .screen = []() -> QWidget * { return new HockeyGame; },
            .detail = &HockeyDetail::build,
            .play = {.mode = ModeRule::GameMode, .saves_on_leave = true, .resume = &Main::hockey_resume_id},
            .online = {.options = [](const Main &) { return nlohmann::json::object(); }},
            .reset = {.kept = {"hockey_difficulty"}},
            .store = {.field = "hockey_store", .file = "hockey.sqlite3", .make = &make_store<SeriesStore>,
                      .opens = 8, .closes = 11}};
}
