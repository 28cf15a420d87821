#pragma once

class Main;

// The air-hockey detail page: the computer's level, the three ways to play,
// the unfinished matches and the results against the computer per level.
class HockeyDetail {
public:
    static void build(Main *h);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
