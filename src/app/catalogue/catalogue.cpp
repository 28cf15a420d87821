#include "app/catalogue/catalogue.h"

const GameEntry *find_game(const QString &id)
{
    for (const GameEntry &g : GAMES())
        if (g.id == id)
            return &g;
    return nullptr;
}
