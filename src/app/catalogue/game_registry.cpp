#include "app/shell/main_window.h"

#include "games/mines/mines_detail.h"
#include "games/mines/mines_game.h"

// Each game adds its screen maker and, where it has one, its detail builder here.
// A game whose id has a screen maker becomes a card in the catalogue.
void Main::register_games()
{
    screen_factories[QStringLiteral("mines")] = [] { return new MinesGame; };
    detail_builders[QStringLiteral("mines")] = &MinesDetail::build;
}
