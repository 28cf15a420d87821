#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "games/nuf_snake/nuf_snake_game.h"

// No detail page: the card starts the game at once.
GameEntry nuf_snake_entry()
{
    return {.id = "nuf_snake",
            .title = "Нюфа-змейка",
            .ready = true,
            .modes = {"solo"},
            .cover = &GameArt::_draw_snake_preview,
            .screen = []() -> QWidget * { return new NufSnakeGame; },
            .play = {.saves_on_leave = true}};
}
