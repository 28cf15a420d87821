#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"
#include "games/survival/survival_detail.h"
#include "games/survival/survival_game.h"

// Hidden from the catalogue (not ready): reached by "--game=survival" or a room.
// A rebuild hands the next screen the whole running state rather than an id.
GameEntry survival_entry()
{
    return {.id = "survival",
            .title = "Выживание",
            .beta = true,
            .modes = {"solo", "online"},
            .screen = []() -> QWidget * { return new SurvivalGame; },
            .detail = &SurvivalDetail::build,
            .play = {.mode = ModeRule::OnlineOrSolo,
                     .prepare =
                         [](Main &m, GameScreen &screen) {
                             screen.set_resume_state(m.survival_resume_state);
                             m.survival_resume_state = nlohmann::json::object();
                         },
                     .remember = [](Main &m, GameScreen &screen) { m.survival_resume_state = screen.resume_state(); }},
            .online = {.options = [](const Main &m) -> nlohmann::json {
                           return {{"players", Preferences::intWithin(m.settings, "survival_players", 2, 4, 4)}};
                       },
                       .plays_while_waiting = true},
            .reset = {.kept = {"survival_hero", "survival_players"}}};
}
