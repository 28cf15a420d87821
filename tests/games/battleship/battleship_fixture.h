#pragma once

#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/battleship/battleship_board.h"
#include "games/battleship/battleship_game.h"
#include "games/battleship/battleship_rules.h"
#include "games/game_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <map>

// A clock the test turns by hand: waits fire and frames tick only inside advance().
class ManualClock : public BattleshipClock {
public:
    double now = 0;
    bool running = false;
    std::multimap<double, std::function<void()>> waits;

    void after(double seconds, std::function<void()> callback) override { waits.emplace(now + seconds, std::move(callback)); }
    void frames(bool on) override { running = on; }

    // Moves time on in 1/100 s frames.
    void advance(double seconds)
    {
        const double end = now + seconds - 1e-9;
        while (now < end) {
            const double step = std::min(0.01, end - now + 1e-9);
            now += step;
            if (running && on_frame)
                on_frame(step);
            while (!waits.empty() && waits.begin()->first <= now + 1e-9) {
                auto callback = waits.begin()->second;
                waits.erase(waits.begin());
                callback();
            }
        }
    }
};

// The program's window on the battleship detail page with stores in memory;
// every screen it opens runs on the one manual clock.
struct BattleshipWindow : GameWindow {
    ManualClock *clock = nullptr;

    explicit BattleshipWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        BattleshipGame::clock_maker = [this](BattleshipGame *) {
            auto c = std::make_unique<ManualClock>();
            clock = c.get();
            return c;
        };
        start(size, extra);
        show_detail("battleship");
    }
    ~BattleshipWindow() { BattleshipGame::clock_maker = nullptr; }

    SeriesStore *store() const { return m.series_store("battleship_store"); }
    BattleshipGame *game() const { return m.table_game ? qobject_cast<BattleshipGame *>(m.table_game.data()) : nullptr; }

    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        flush();
        return true;
    }
    // Open notices with `title`: the game's own for a failed save.
    int notices(const QString &title = QStringLiteral("Морской бой")) const
    {
        int n = 0;
        for (Modal *dialog : Modal::group(&m))
            n += dialog->title == title;
        return n;
    }
};

// A cell of the computer's fleet that the player has not fired at, hit or not.
inline int enemy_cell(const BattleshipGame *g, bool ship)
{
    const auto fleet = BattleshipRules::fleet_of(g->state["fleets"][1]);
    const auto shots = BattleshipRules::list_of(g->state["shots"][0]);
    for (int c = 0; c < 100; ++c) {
        if (std::find(shots.begin(), shots.end(), c) != shots.end())
            continue;
        bool on_ship = false;
        for (const auto &s : fleet)
            on_ship = on_ship || std::find(s.begin(), s.end(), c) != s.end();
        if (on_ship == ship)
            return c;
    }
    return -1;
}
