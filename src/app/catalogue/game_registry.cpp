#include "app/shell/main_window.h"

// Each game adds its screen maker and, where it has one, its detail builder here.
// A game whose id has a screen maker becomes a card in the catalogue.
void Main::register_games()
{
}
