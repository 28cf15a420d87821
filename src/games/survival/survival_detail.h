#pragma once

class Main;

// The survival game's detail page: the hero, the lobby size and the records.
class SurvivalDetail {
public:
    static void build(Main *h);
};
