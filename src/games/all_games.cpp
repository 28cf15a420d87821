#include "app/catalogue/catalogue.h"

// The catalogue in its order, one line per game. Each game declares its entry
// in its own folder as `GameEntry <id>_entry()`. The list is written out
// rather than gathered by registration at load time, which a linker drops from
// a static library when nothing refers to the object.
#define NUFAPLAY_CATALOGUE(GAME) \
    GAME(survival)               \
    GAME(traffic)                \
    GAME(nufets)                 \
    GAME(maze)                   \
    GAME(tower)                  \
    GAME(hockey)                 \
    GAME(domino)                 \
    GAME(uno)                    \
    GAME(durak)                  \
    GAME(solitaire)              \
    GAME(nonogram)               \
    GAME(kakuro)                 \
    GAME(word)                   \
    GAME(chess)                  \
    GAME(tic)                    \
    GAME(sudoku)                 \
    GAME(checkers)               \
    GAME(battleship)             \
    GAME(nuts)                   \
    GAME(merge)                  \
    GAME(nuf_snake)              \
    GAME(nuf_flight)             \
    GAME(numbers)                \
    GAME(mines)                  \
    GAME(runner)

#define NUFAPLAY_DECLARE(id) GameEntry id##_entry();
NUFAPLAY_CATALOGUE(NUFAPLAY_DECLARE)
#undef NUFAPLAY_DECLARE

const std::vector<GameEntry> &GAMES()
{
#define NUFAPLAY_ENTRY(id) id##_entry(),
    static const std::vector<GameEntry> games{NUFAPLAY_CATALOGUE(NUFAPLAY_ENTRY)};
#undef NUFAPLAY_ENTRY
    return games;
}
