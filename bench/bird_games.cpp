// The flight and snake games' per-frame work, beside the aims that keep a
// 60 fps frame (16.7 ms) comfortable on a phone-sized field.
//   bench_bird_games
#include "games/nuf_flight/nuf_flight_board.h"
#include "games/nuf_flight/nuf_flight_game.h"
#include "games/nuf_flight/nuf_flight_rules.h"
#include "games/nuf_snake/nuf_snake_board.h"
#include "games/nuf_snake/nuf_snake_game.h"
#include "games/nuf_snake/nuf_snake_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

// Mean microseconds per call. `work` runs once untimed and then `runs` times on the clock, so
// whatever it changes in captured variables builds up over runs + 1 calls. 2,000,000 ns over 200
// runs gives 10 us.
double micros_per(int runs, const std::function<void()> &work)
{
    work();   // first use makes the textures
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(t.nsecsElapsed()) / 1000.0 / runs;
}

// The aim is a strict bound: a figure equal to it prints SLOW. The verdict is text only, main
// returns 0 either way.
void report(const char *what, double us, double aim_us)
{
    std::printf("%-40s %9.1f us   aim < %.0f us   %s\n", what, us, aim_us, us < aim_us ? "ok" : "SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first; a
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // A 0.1 s frame: the most the flight ever simulates at once (12 steps).
    nlohmann::json flight = NufFlightRules::initial(4242, 1);
    NufFlightRules::flap(flight);
    double accumulator = 0;
    report("flight: 12 fixed steps", micros_per(2000, [&] {
               // Height and speed are put back before each frame, so no run starts where the last
               // one left them; the accumulator does carry over.
               flight["y"] = 0.5;
               flight["vy"] = 0.0;
               NufFlightRules::run_frame(flight, accumulator, 0.1);
           }), 500);

    QImage canvas(390, 620, QImage::Format_ARGB32_Premultiplied);
    NufFlightGame flight_screen;
    flight_screen.state = NufFlightRules::initial(4242, 1);
    NufFlightBoard flight_board(&flight_screen);
    flight_board.resize(canvas.size());
    report("flight: one field paint 390x620", micros_per(200, [&] {
               flight_screen.wing_phase += 0.3;
               flight_board.render(&canvas);
           }), 4000);

    // A long chain across the grid.
    NufSnakeGame snake_screen;
    snake_screen.state = NufSnakeRules::initial([](int) { return 0; });
    nlohmann::json body = nlohmann::json::array();
    // Eight rows of 12 cells make the 96. Odd rows run backwards so that neighbours in the list
    // touch: row 4 ends at x = 11 and row 5 starts there.
    for (int y = 4; y < 12; ++y)
        for (int i = 0; i < 12; ++i)
            body.push_back({y % 2 ? 11 - i : i, y});
    snake_screen.state["body"] = body;
    snake_screen.state["started"] = true;
    snake_screen.previous = body;
    NufSnakeBoard snake_board(&snake_screen);
    snake_board.resize(canvas.size());
    report("snake: one field paint, 96 birds", micros_per(100, [&] {
               snake_screen.accumulator += 0.01;
               snake_board.render(&canvas);
           }), 8000);
    return 0;
}
