#include "app/shell/main_window.h"

#include "games/maze/maze_detail.h"
#include "games/maze/maze_game.h"
#include "games/nonogram/nonogram_detail.h"
#include "games/nonogram/nonogram_game.h"
#include "table/table_game.h"

// Each game adds its screen maker and, where it has one, its detail builder here.
// A game whose id has a screen maker becomes a card in the catalogue.
void Main::register_games()
{
    screen_factories[QStringLiteral("maze")] = [] { return new MazeGame; };
    detail_builders[QStringLiteral("maze")] = &MazeDetail::build;
    screen_factories[QStringLiteral("nonogram")] = [] { return new NonogramGame; };
    detail_builders[QStringLiteral("nonogram")] = &NonogramDetail::build;
    screen_factories.insert(QStringLiteral("sudoku"), []() -> QWidget * { return new TableGame; });
    detail_builders.insert(QStringLiteral("extra"), [](Main *h) { h->_extra_detail(); });
}
