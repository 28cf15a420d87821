#pragma once

class Main;

// The drop-and-merge game's detail page: the difficulty tabs, the new-game
// card, the unfinished games and the statistics of all games.
class MergeDetail {
public:
    static void build(Main *h);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
