#include "app/shell/main_window.h"

#include "games/maze/maze_detail.h"
#include "games/maze/maze_game.h"
#include "table/table_game.h"
#include "games/tower/tower_detail.h"
#include "games/tower/tower_game.h"
#include "games/mines/mines_detail.h"
#include "games/mines/mines_game.h"
#include "games/hockey/hockey_detail.h"
#include "games/hockey/hockey_game.h"

// Each game adds its screen maker and, where it has one, its detail builder here.
// A game whose id has a screen maker becomes a card in the catalogue.
void Main::register_games()
{
    screen_factories[QStringLiteral("maze")] = [] { return new MazeGame; };
    detail_builders[QStringLiteral("maze")] = &MazeDetail::build;
    screen_factories.insert(QStringLiteral("sudoku"), []() -> QWidget * { return new TableGame; });
    detail_builders.insert(QStringLiteral("extra"), [](Main *h) { h->_extra_detail(); });
    screen_factories[QStringLiteral("tower")] = [] { return new TowerGame; };
    detail_builders[QStringLiteral("tower")] = &TowerDetail::build;
    screen_factories[QStringLiteral("mines")] = [] { return new MinesGame; };
    detail_builders[QStringLiteral("mines")] = &MinesDetail::build;
    screen_factories[QStringLiteral("hockey")] = [] { return new HockeyGame; };
    detail_builders[QStringLiteral("hockey")] = &HockeyDetail::build;
}
