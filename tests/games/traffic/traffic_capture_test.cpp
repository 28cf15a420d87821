// Races in the phone and tablet windows of both themes: the road must sit whole
// above the navigation bar and be wide enough for four lanes of fingers. With
// NUFAPLAY_CAPTURE_DIR set to a folder the windows (the detail page, a solo race, a
// lane change, the police passing, a crash and an online race) are also written
// there as PNG files.
#include "traffic_fixture.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QDir>

using nlohmann::json;

namespace {

struct Format {
    const char *name;
    QSize size;
    QStringList args;
    int min_road;
};

void save(Main &m, const QString &name)
{
    if (!capture::on())
        return;
    // The labels' new texts are laid out before the picture is taken.
    TrafficWindow::flush();
    m.repaint();
    capture::write(m, name);
}

void check_road(TrafficWindow &w, TrafficGame *g, const Format &f)
{
    ASSERT_TRUE(g && g->road);
    TrafficWindow::flush();
    const QRectF r = g->road->road_rect();
    const QPoint bottom = g->road->mapTo(&w.m, r.bottomRight().toPoint());
    EXPECT_LE(bottom.y(), w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y());
    EXPECT_LE(bottom.x(), w.m.width());
    EXPECT_GE(r.width(), f.min_road);
    EXPECT_GE(r.height(), 360);
}

void run(TrafficGame *g, double seconds, bool clear_cars = false)
{
    for (double t = 0; t < seconds; t += 1.0 / 30) {
        if (clear_cars)
            for (json &car : g->state["cars"])
                if (std::abs(car["y"].get<double>() - 0.76) < 0.2)
                    car["y"] = car["y"].get<double>() < 0.76 ? 0.5 : 1.0;
        g->frame(1.0 / 30);
    }
}

json car(int id, int home, double x, double y, const char *kind)
{
    return {{"id", id}, {"home", home}, {"lane", home}, {"x", x}, {"y", y}, {"kind", kind}};
}

} // namespace

TEST(TrafficCaptures, RacesFitTheWindow)
{
    const Format formats[] = {
        {"phone", QSize(402, 860), {}, 300},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}, 600},
    };
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            TrafficWindow w(f.size, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            const QString prefix = QStringLiteral("traffic-%1-%2-").arg(f.name, theme);
            TrafficWindow::flush();
            save(w.m, prefix + "detail");

            TrafficGame *g = w.play();
            check_road(w, g, f);
            g->held_keys = {Qt::Key_W};
            run(g, 4.5, true);
            save(w.m, prefix + "solo");

            g->held_keys.clear();
            g->change_lane(-1);
            run(g, 0.3, true);
            EXPECT_NE(TrafficBoard::sprite_frame(0, g->visual["players"][0]["x"].get<double>(), 1).motion, "drive");
            save(w.m, prefix + "lane-change");

            // The hard level: the police car comes up the left lane and the traffic makes way.
            w.m.settings["traffic_difficulty"] = 2;
            g->new_race();
            run(g, 1.3);
            g->change_lane(1);
            g->state["cars"] = json::array({car(40, 0, 0.0, 0.58, "sedan-red"), car(41, 3, 3.0, 0.3, "truck-green"),
                                            car(42, 2, 2.0, 0.12, "sedan-white"), car(43, 1, 1.0, 0.05, "sedan-blue")});
            g->state["police"] = {{"x", 0.0}, {"y", 0.92}};
            g->state["police_left"] = 25.0;
            run(g, 0.25);
            EXPECT_EQ(g->state["cars"][0]["lane"], 1);
            save(w.m, prefix + "police");

            g->state["cars"].push_back(car(44, 3, 3.0, 0.75, "bus-yellow"));
            g->state["players"][0]["x"] = 3.0;
            g->state["players"][0]["lane"] = 3;
            g->frame(1.0 / 30);
            EXPECT_EQ(g->state["outcome"], "O");
            save(w.m, prefix + "crash");

            ASSERT_TRUE(w.click("GameBack"));
            OnlineTraffic net(w);
            TrafficGame *o = net.enter(1);
            check_road(w, o, f);
            json race = TrafficRules::initial(1, 2);
            race["countdown"] = 0.0;
            race["time"] = 12.4;
            race["road_scroll"] = 13.1;
            race["players"][0]["distance"] = 1288.4;
            race["players"][0]["speed"] = 1.4;
            race["players"][0]["x"] = 1.0;
            race["players"][0]["lane"] = 1;
            race["players"][1]["distance"] = 1180.9;
            race["players"][1]["x"] = 2.6;
            race["players"][1]["lane"] = 3;
            race["cars"] = json::array({car(7, 0, 0.0, 0.3, "sedan-white"), car(8, 2, 2.0, 0.45, "sedan-blue"),
                                        car(9, 3, 3.0, 0.1, "truck-orange")});
            net.feed(OnlineTraffic::snapshot(race));
            EXPECT_EQ(o->status_label->text(), "1288 м");
            save(w.m, prefix + "online");
        }
}
