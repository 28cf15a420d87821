#include "app/shell/main_window.h"

#include "games/collection/collection_detail.h"
#include "games/collection/collection_game.h"
#include "games/maze/maze_detail.h"
#include "games/maze/maze_game.h"

// Each game adds its screen maker and, where it has one, its detail builder here.
// A game whose id has a screen maker becomes a card in the catalogue.
void Main::register_games()
{
    screen_factories[QStringLiteral("maze")] = [] { return new MazeGame; };
    detail_builders[QStringLiteral("maze")] = &MazeDetail::build;
    for (const char *id : {"domino", "uno", "durak", "solitaire", "kakuro", "word"})
        screen_factories[QString::fromLatin1(id)] = [] { return new CollectionGame; };
    detail_builders[QStringLiteral("collection")] = &CollectionDetail::build;
}
