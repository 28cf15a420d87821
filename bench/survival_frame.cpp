// One survival world frame at 1080p with the field at its enemy limit, four
// heroes and their shots in flight. Aim: under 8 ms.
//   QT_QPA_PLATFORM=offscreen bench_survival_frame [--out=FILE.png]
// With --out the last frame is written there, to compare pictures between builds.
#include "games/survival/survival_board.h"
#include "games/survival/survival_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using nlohmann::json;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!SurvivalWorld::ok()) {
        std::fprintf(stderr, "%s\n", SurvivalWorld::error().toUtf8().constData());
        return 1;
    }
    const SurvivalBalance &b = SurvivalWorld::balance();
    json s = SurvivalRules::initial();
    for (int seat = 1; seat <= 4; ++seat)
        SurvivalRules::add_player(s, seat);
    SurvivalRules::start(s);
    s["players"][1]["hero"] = "archer";
    s["players"][3]["hero"] = "archer";
    s["time"] = 120.0;
    s["spawn"] = 1e9;
    const double cx = b.world_size / 2, cy = b.world_size / 2;
    // The enemies stand in rings around the heroes, all inside a 1080p view at zoom 1.
    for (int k = 0; k < b.enemy_limit; ++k) {
        const double angle = k * 0.7, r = 120 + (k % 12) * 45;
        s["enemies"].push_back({{"id", 1000 + k}, {"kind", k % 4}, {"x", cx + std::cos(angle) * r * 1.6},
                                {"y", cy + std::sin(angle) * r}, {"hp", 30.0}, {"health", 40.0}, {"speed", 90.0},
                                {"damage", 5.0}, {"radius", k % 4 == 2 ? 24.0 : 16.0}, {"cooldown", 1.0}});
    }
    for (int k = 0; k < 24; ++k)
        s["shots"].push_back({{"id", 5000 + k}, {"owner", 1 + k % 4}, {"target", 1000 + k}, {"x", cx}, {"y", cy},
                              {"dx", 0.0}, {"dy", 0.0}, {"damage", 10.0}, {"life", 3.5}});
    SurvivalBoard board;
    board.resize(1920, 1080);
    board.state = &s;
    QImage frame(board.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int run = 0; run < 80; ++run) {
        // The enemies shuffle a little every frame, as in a running game.
        for (json &e : s["enemies"])
            e["x"] = e["x"].get<double>() + (run % 2 ? 1.5 : -1.5);
        QElapsedTimer t;
        t.start();
        board.frame(1.0 / 60);
        QPainter p(&frame);
        board.render(&p);
        p.end();
        if (run >= 5)   // the first frames load and scale the images once
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    for (const QString &arg : app.arguments())
        if (arg.startsWith(QLatin1String("--out=")) && !frame.save(arg.mid(6)))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arg.mid(6)));
    std::sort(ms.begin(), ms.end());
    std::printf("1920x1080 world frame, %d enemies, 4 heroes, 24 shots: median %.2f ms, 90th %.2f ms "
                "(aim: under 8 ms)\n",
                b.enemy_limit, ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
    return 0;
}
