#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"

// The window itself draws tic-tac-toe's detail page and board, with its companion,
// so the entry names no screen or page of its own.
GameEntry tic_entry()
{
    return {.id = "tic",
            .title = "Крестики-нолики",
            .ready = true,
            .modes = {"solo", "local", "online"},
            .cover = &GameArt::_draw_tic_preview,
            .play = {}};
}
