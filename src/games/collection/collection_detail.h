#pragma once

#include <QString>

class Main;

// The detail page of the six collection games: the opponents and level of the
// card games, the mode cards, the kind's unfinished games and its statistics.
class CollectionDetail {
public:
    static void build(Main *h);

private:
    static void options(Main *h, const QString &kind);
    static void saved_games(Main *h, const QString &kind);
    static void statistics(Main *h, const QString &kind);
};
