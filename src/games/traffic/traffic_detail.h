#pragma once

class Main;

// The detail page of the lane-changing game: the traffic level and the two ways
// to race. Races are neither saved nor counted, so there is nothing more to show.
class TrafficDetail {
public:
    static void build(Main *h);
};
