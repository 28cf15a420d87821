#include "app/shell/main_window.h"

#include "games/collection/collection_detail.h"
#include "games/collection/collection_game.h"
#include "games/battleship/battleship_detail.h"
#include "games/battleship/battleship_game.h"
#include "games/maze/maze_detail.h"
#include "games/maze/maze_game.h"
#include "games/merge/merge_detail.h"
#include "games/merge/merge_game.h"
#include "games/nufets/nufets_detail.h"
#include "games/nufets/nufets_game.h"
#include "games/nonogram/nonogram_detail.h"
#include "games/nonogram/nonogram_game.h"
#include "table/table_game.h"
#include "games/tower/tower_detail.h"
#include "games/tower/tower_game.h"
#include "games/mines/mines_detail.h"
#include "games/mines/mines_game.h"
#include "games/nuf_flight/nuf_flight_detail.h"
#include "games/nuf_flight/nuf_flight_game.h"
#include "games/nuf_snake/nuf_snake_game.h"
#include "games/numbers/number_detail.h"
#include "games/numbers/number_game.h"
#include "games/nuts/nuts_detail.h"
#include "games/nuts/nuts_game.h"
#include "games/hockey/hockey_detail.h"
#include "games/hockey/hockey_game.h"
#include "games/survival/survival_detail.h"
#include "games/survival/survival_game.h"
#include "games/traffic/traffic_detail.h"
#include "games/traffic/traffic_game.h"

// Each game adds its screen maker and, where it has one, its detail builder here.
// A game whose id has a screen maker becomes a card in the catalogue.
void Main::register_games()
{
    screen_factories[QStringLiteral("battleship")] = [] { return new BattleshipGame; };
    detail_builders[QStringLiteral("battleship")] = &BattleshipDetail::build;
    screen_factories[QStringLiteral("maze")] = [] { return new MazeGame; };
    detail_builders[QStringLiteral("maze")] = &MazeDetail::build;
    screen_factories[QStringLiteral("merge")] = [] { return new MergeGame; };
    detail_builders[QStringLiteral("merge")] = &MergeDetail::build;
    screen_factories[QStringLiteral("nufets")] = [] { return new NufetsGame; };
    detail_builders[QStringLiteral("nufets")] = &NufetsDetail::build;
    screen_factories[QStringLiteral("nonogram")] = [] { return new NonogramGame; };
    detail_builders[QStringLiteral("nonogram")] = &NonogramDetail::build;
    screen_factories.insert(QStringLiteral("sudoku"), []() -> QWidget * { return new TableGame; });
    screen_factories.insert(QStringLiteral("checkers"), []() -> QWidget * { return new TableGame; });
    screen_factories.insert(QStringLiteral("chess"), []() -> QWidget * { return new TableGame; });
    detail_builders.insert(QStringLiteral("extra"), [](Main *h) { h->_extra_detail(); });
    screen_factories[QStringLiteral("tower")] = [] { return new TowerGame; };
    detail_builders[QStringLiteral("tower")] = &TowerDetail::build;
    screen_factories[QStringLiteral("mines")] = [] { return new MinesGame; };
    detail_builders[QStringLiteral("mines")] = &MinesDetail::build;
    screen_factories[QStringLiteral("nuf_flight")] = [] { return new NufFlightGame; };
    detail_builders[QStringLiteral("nuf_flight")] = &NufFlightDetail::build;
    // The snake game has no detail page: its card starts it at once.
    screen_factories[QStringLiteral("nuf_snake")] = [] { return new NufSnakeGame; };
    for (const char *id : {"domino", "uno", "durak", "solitaire", "kakuro", "word"})
        screen_factories[QString::fromLatin1(id)] = [] { return new CollectionGame; };
    detail_builders[QStringLiteral("collection")] = &CollectionDetail::build;
    screen_factories[QStringLiteral("nuts")] = [] { return new NutsGame; };
    detail_builders[QStringLiteral("nuts")] = &NutsDetail::build;
    screen_factories[QStringLiteral("numbers")] = [] { return new NumberGame; };
    detail_builders[QStringLiteral("numbers")] = &NumberDetail::build;
    screen_factories[QStringLiteral("hockey")] = [] { return new HockeyGame; };
    detail_builders[QStringLiteral("hockey")] = &HockeyDetail::build;
    // Hidden from the catalogue (its entry is not ready): reached by "--game=survival" or a room.
    screen_factories[QStringLiteral("survival")] = [] { return new SurvivalGame; };
    detail_builders[QStringLiteral("survival")] = &SurvivalDetail::build;
    screen_factories[QStringLiteral("traffic")] = [] { return new TrafficGame; };
    detail_builders[QStringLiteral("traffic")] = &TrafficDetail::build;
}
