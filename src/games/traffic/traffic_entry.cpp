/*
 * Describes the game to the catalogue as one GameEntry value: its cover, its two modes, and the
 * callbacks that make its screen, build its detail page and give its online options.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "games/traffic/traffic_detail.h"
#include "games/traffic/traffic_game.h"

GameEntry traffic_entry()
{
    return {.id = "traffic",
            .title = "Перестроение",
            .ready = true,
            .modes = {"solo", "online"},
            .cover = &GameArt::_draw_traffic_cover,
            .cover_image = "game-covers/traffic.webp",
            .cover_text = false,
            .cover_any_thread = true,
            .screen = []() -> QWidget * { return new TrafficGame; },
            .detail = &TrafficDetail::build,
            .play = {.mode = ModeRule::OnlineOrSolo, .saves_on_leave = true},
            .online = {.options = [](const Main &m) -> nlohmann::json {
                // The level comes from the same setting that the detail page's tabs show.
                return {{"difficulty", Preferences::intWithin(m.settings, "traffic_difficulty", 0, 2, 1)}};
            }},
            .reset = {.kept = {"traffic_difficulty"}}};
}
