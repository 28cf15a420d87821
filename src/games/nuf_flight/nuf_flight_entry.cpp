/*
 * Describes the flight to the catalogue: how its screen is created, how its detail page is built,
 * and how the stored difficulty reaches the screen as text, which NufFlightGame::start() turns
 * back into a level.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"
#include "games/nuf_flight/nuf_flight_detail.h"
#include "games/nuf_flight/nuf_flight_game.h"

#include <algorithm>

GameEntry nuf_flight_entry()
{
    return {.id = "nuf_flight",
            .title = "Летящая нюфа",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_flight_preview,
            .screen = []() -> QWidget * { return new NufFlightGame; },
            .detail = &NufFlightDetail::build,
            .play = {.saves_on_leave = true,
                     .prepare = [](Main &m, GameScreen &screen) {
                         // Clamped to 0..2, so a stored 7 arrives as "2".
                         screen.difficulty = QString::number(
                             std::clamp(Preferences::intValue(m.settings, "nuf_flight_difficulty"), 0, 2));
                     }},
            .reset = {.dropped = {"nuf_flight_difficulty"}}};
}
