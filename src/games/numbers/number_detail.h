#pragma once

class Main;

// The number-matches detail page: the variant, the solo and online cards, the
// co-operative room and the unfinished games, and the statistics of both
// variants. The host builds it again at every change of the network client, so
// the room's card follows the room.
class NumberDetail {
public:
    static void build(Main *h);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
