#include "app/shell/main_window.h"

#include "app/catalogue/catalogue.h"

// The makers come from the catalogue's entries, and tests put their own in place.
// A game whose id has a screen maker becomes a card in the catalogue.
void Main::register_games()
{
    for (const GameEntry &game : GAMES()) {
        if (game.screen)
            screen_factories.insert(game.id, game.screen);
        if (game.detail)
            detail_builders.insert(game.id, game.detail);
    }
}
