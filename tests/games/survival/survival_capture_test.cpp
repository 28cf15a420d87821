// The survival screen in the phone and tablet windows of both themes: solo play at
// three zooms, an upgrade choice, a fallen hero being revived, the online lobby and
// the detail page. The world and the HUD must fit the window; with NUFAPLAY_CAPTURE_DIR
// set to a folder the windows are also written there as PNG files.
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "games/survival/survival_board.h"
#include "games/survival/survival_game.h"
#include "games/survival/survival_hud.h"
#include "support/fake_transport.h"
#include "survival_fixture.h"
#include "support/capture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

using nlohmann::json;

namespace {

void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void save(Main &m, const QString &name)
{
    if (!capture::on())
        return;
    flush();
    m.repaint();
    capture::write(m, name);
}

SurvivalGame *open(Main &m, const QString &mode)
{
    m.selected_game = "survival";
    m.game_mode = mode;
    m._show_page("play");
    flush();
    auto *g = qobject_cast<SurvivalGame *>(m.table_game.data());
    if (g && m.frames)
        m.frames->unsubscribe(g->frame_id);
    return g;
}

// Runs the solo run with the hero walking in a slow circle, so enemies gather and die.
void play(SurvivalGame *g, double seconds)
{
    static double clock = 0;
    for (double t = 0; t < seconds; t += 1.0 / 30) {
        clock += 1.0 / 30;
        g->board->stick = QPointF(std::cos(clock * 0.4), std::sin(clock * 0.4)) * 0.6;
        // The pictures want a hero standing in the crowd, not a run that ends by chance.
        g->state["players"][0]["hp"] = g->state["players"][0]["health"];
        g->frame(1.0 / 30);
    }
}

} // namespace

// Named like the other games' capture tests, so that one filter finds them all.
using SurvivalCaptures = SurvivalTest;

TEST_F(SurvivalCaptures, ScreensFitThePhoneAndTabletInBothThemes)
{
    struct Format {
        const char *name;
        QSize size;
        QStringList args;
    } formats[] = {{"phone", QSize(402, 860), {}}, {"tablet", QSize(800, 1000), {"--window-format=tablet"}}};
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            Main m;
            m.resize(f.size);
            m.show();
            m.start(QStringList{"--test", "--page=games", QStringLiteral("--") + theme} + f.args);
            const QString prefix = QStringLiteral("survival-%1-%2-").arg(f.name, theme);
            m.selected_game = "survival";
            m._show_page("detail");
            flush();
            save(m, prefix + "detail");

            SurvivalGame *g = open(m, "solo");
            ASSERT_TRUE(g);
            m.focused = true;
            for (int i = 0; i < 240 && g->state["phase"] != "upgrade"; ++i)
                play(g, 0.5);
            ASSERT_EQ(g->state["phase"], "upgrade");   // the first level comes within two minutes
            flush();
            EXPECT_TRUE(g->overlay->isVisible());
            EXPECT_FALSE(g->zoom_controls->isVisible());
            save(m, prefix + "upgrade");
            g->action("choose", {{"index", 0}, {"level", g->state["level"]}});
            EXPECT_EQ(g->state["phase"], "upgrade");
            play(g, 0.2);
            EXPECT_EQ(g->state["phase"], "running");
            const QRect arena(g->board->mapTo(&m, QPoint(0, 0)), g->board->size());
            EXPECT_LE(arena.bottom(), m.height());
            EXPECT_GE(arena.height(), 300);
            EXPECT_GE(g->hud->width(), 300);
            play(g, 6);
            for (double zoom : {1.0, 1.6, 2.5}) {
                g->board->zoom = g->board->zoom_target = zoom;
                g->update_zoom_controls(zoom);
                g->board->frame(0);
                save(m, prefix + QStringLiteral("solo-zoom-%1").arg(int(zoom * 100)));
            }
            g->board->zoom = g->board->zoom_target = 1.3;
            g->update_zoom_controls(1.3);

            // The fallen hero with the revival ring half filled.
            g->state["players"][0]["hp"] = 0.0;
            g->state["players"][0]["revive"] = 2.5;
            g->board->frame(0);
            g->refresh();
            EXPECT_TRUE(g->hud->notice->isVisible());
            EXPECT_EQ(g->hud->notice->text(), "Вы погибли · Воскрешение 2.5 / 5 с");
            save(m, prefix + "fallen");

            // The online lobby of a two-seat room, seen by its host.
            ClientRig rig;
            rig.connect_now();
            m.network = rig.client.get();
            json s = SurvivalRules::initial();
            SurvivalRules::add_player(s, 1);
            SurvivalRules::add_player(s, 2);
            s["players"][1]["hero"] = "archer";
            s["players"][1]["ready"] = true;
            json room = {{"id", "room1"}, {"revision", 2}, {"round", 1}, {"game", "survival"}, {"status", "playing"},
                         {"invite", "SV4821"}, {"visibility", "private"}, {"capacity", 2},
                         {"members", json::array({{{"seat", 1}, {"online", true}}, {{"seat", 2}, {"online", true}}})},
                         {"yourSeat", 1}, {"ready", json::array()}, {"state", s}, {"scores", json::object()},
                         {"options", {{"players", 2}}}};
            rig.feed({{"type", "state"}, {"room", room}});
            SurvivalGame *online = open(m, "online");
            ASSERT_TRUE(online);
            online->update_network();
            flush();
            EXPECT_TRUE(online->overlay->isVisible());
            save(m, prefix + "lobby");
            m._show_page("games");
            flush();
            m.network = nullptr;
        }
}
