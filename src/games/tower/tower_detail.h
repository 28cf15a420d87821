#pragma once

class Main;

// The tower's detail page: the new-game card, the unfinished towers and the
// statistics of the finished ones.
class TowerDetail {
public:
    static void build(Main *h);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
