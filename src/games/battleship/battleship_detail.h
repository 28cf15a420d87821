#pragma once

#include <string>

class Main;

// The battleship detail page: the computer's level, the mode cards, the
// unfinished games and the wins and losses per level.
class BattleshipDetail {
public:
    static void build(Main *h);

    static const char *const KEYS[3];
    static const char *const NAMES[3];
    // The level name of a stored key; "Нормальный" for anything unknown.
    static const char *level_name(const std::string &key);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};


