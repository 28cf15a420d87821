#pragma once

class Main;

// The maze's detail page: level tabs, the new-game card, the unfinished mazes
// and the solved count per level.
class MazeDetail {
public:
    static void build(Main *h);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
