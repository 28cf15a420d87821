#pragma once

class Main;

// The balance puzzle's detail page: level tabs, the new-game card, the
// unfinished puzzles and the solved count per level.
class NufetsDetail {
public:
    static void build(Main *h);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
