#pragma once

class Main;

// The flight's detail page: the level tabs and the card that starts a flight.
class NufFlightDetail {
public:
    static void build(Main *h);
};
