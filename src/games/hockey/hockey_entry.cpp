#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "games/hockey/hockey_detail.h"
#include "games/hockey/hockey_game.h"

GameEntry hockey_entry()
{
    return {.id = "hockey",
            .title = "Аэрохоккей",
            .ready = true,
            .modes = {"solo", "local", "online"},
            .cover = &GameArt::_draw_hockey_preview,
            .screen = []() -> QWidget * { return new HockeyGame; },
            .detail = &HockeyDetail::build,
            .play = {.mode = ModeRule::GameMode, .saves_on_leave = true, .resume = &Main::hockey_resume_id}};
}
