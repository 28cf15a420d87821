#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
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
            .screen = []() -> QWidget * { return new TrafficGame; },
            .detail = &TrafficDetail::build,
            .play = {.mode = ModeRule::OnlineOrSolo, .saves_on_leave = true}};
}
