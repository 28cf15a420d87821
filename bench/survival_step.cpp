// Time of one survival step with the field at its enemy limit and four heroes.
#include "games/survival/survival_rules.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>

using nlohmann::json;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!SurvivalWorld::ok()) {
        std::fprintf(stderr, "%s\n", SurvivalWorld::error().toUtf8().constData());
        return 1;
    }
    const SurvivalBalance &b = SurvivalWorld::balance();
    json s = SurvivalRules::initial();
    for (int seat = 1; seat <= 4; ++seat)
        SurvivalRules::add_player(s, seat);
    SurvivalRules::start(s);
    // Heroes and enemies alike get 1e9 hit points, so that ordinary damage doesn't thin out the
    // field while it is being timed.
    for (json &p : s["players"]) {
        p["health"] = 1e9;
        p["hp"] = 1e9;
    }
    s["time"] = 120.0;
    // The enemies form a spiral around (3000, 3000): number 10 stands at angle 7 rad, 130 units
    // out. Each fourth one, from number 2 on, has the larger radius.
    for (int k = 0; k < b.enemy_limit; ++k) {
        double angle = k * 0.7;
        s["enemies"].push_back(json{{"id", SurvivalRules::uid(s)}, {"kind", k % 4},
                                    {"x", 3000 + std::cos(angle) * (100 + k * 3)},
                                    {"y", 3000 + std::sin(angle) * (100 + k * 3)}, {"hp", 1e9}, {"health", 1e9},
                                    {"speed", 70.0}, {"damage", 1.0}, {"radius", k % 4 == 2 ? 24.0 : 16.0},
                                    {"cooldown", 1.0}});
    }
    const int steps = 2000;
    auto begin = std::chrono::steady_clock::now();
    for (int k = 0; k < steps; ++k) {
        // Each hero's target direction is a unit vector turning 0.02 rad a step, a full circle in
        // about 314 steps, with the seats one radian apart.
        for (int seat = 1; seat <= 4; ++seat)
            SurvivalRules::target(s, seat, std::cos(k * 0.02 + seat), std::sin(k * 0.02 + seat));
        // A fixed 1/30 s a step makes the run about 67 seconds of game time, however fast it
        // computes.
        SurvivalRules::step(s, 1.0 / 30);
        // Cleared after each step so experience can't build up over the run.
        s["xp"] = 0.0;
    }
    // A mean over all steps, including the target calls and the xp reset; a single slow step
    // doesn't show.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / steps;
    // Both counts are read after the last step, so they describe the field as the run left it.
    std::printf("survival step, %zu enemies, %zu shots: %.3f ms (aim: under 1 ms)\n", s["enemies"].size(),
                s["shots"].size(), ms);
    return 0;
}
