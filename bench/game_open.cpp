// Time from opening each game of the catalogue, as its card or mode card does,
// to the first painted frame of its screen, beside a bare page switch measured
// in the same run: the tic-tac-toe detail page reached from the games page (the
// way back to the games page is not one: the catalogue is kept, and shows without
// building anything). Aim: every
// game at most twice the bare switch. Each game is opened several times; the
// first opening, which decodes what the screen keeps for the program's life,
// is printed apart from the median of the others.
#include "app/catalogue/catalogue.h"
#include "app/shell/main_window.h"

#include "paint_watch.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Milliseconds from `step` to the first paint inside the window's content.
double to_first_paint(Main &m, PaintWatch &watch, const std::function<void()> &step)
{
    watch.content = m.content;
    watch.painted = false;
    QElapsedTimer t;
    t.start();
    step();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Ends at the first paint: later rounds would add whatever else arrives
    // meanwhile, a worker's pictures or the next animation frame. A window
    // rebuilt on the way has a new content widget; only a paint in it counts.
    for (int round = 0; round < 50; ++round) {
        if (watch.content != m.content) {
            watch.content = m.content;
            watch.painted = false;
        }
        if (watch.painted)
            break;
        QApplication::processEvents();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("NuFa");
    QApplication::setApplicationName("NuFaPlay");
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({QStringLiteral("--test"), QStringLiteral("--page=games")});
    QApplication::processEvents();
    PaintWatch watch;
    app.installEventFilter(&watch);

    const auto leave = [&] {
        m._show_page(QStringLiteral("games"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    std::vector<double> to_games, to_detail;
    m.selected_game = QStringLiteral("tic");
    for (int i = 0; i < 40; ++i) {
        to_detail.push_back(to_first_paint(m, watch, [&] { m._show_page(QStringLiteral("detail")); }));
        to_games.push_back(to_first_paint(m, watch, [&] { m._show_page(QStringLiteral("games")); }));
    }
    const double reference = median(to_detail);
    std::printf("bare page switch: games to detail median %.2f ms (the reference), detail to games median %.2f ms "
                "(the kept catalogue)\n",
                median(to_detail), median(to_games));

    const int rounds = 7;
    int over = 0;
    for (const GameEntry &game : GAMES()) {
        if (!game.ready || !m.game_ready(game.id))
            continue;
        std::vector<double> later;
        double first = 0;
        for (int i = 0; i < rounds; ++i) {
            m.selected_game = game.id;
            // A game without a page of options opens from its card: asking for
            // its detail page would open it, untimed.
            m._show_page(m.has_detail_page(game.id) ? QStringLiteral("detail") : QStringLiteral("games"));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            const QString mode = game.effective_modes().first();
            const double ms = to_first_paint(m, watch, [&] { m._start_game(mode); });
            if (i == 0)
                first = ms;
            else
                later.push_back(ms);
            leave();
        }
        const double typical = median(later);
        over += std::max(first, typical) > 2 * reference ? 1 : 0;
        std::printf("%-12s first opening %7.2f ms, then median %7.2f ms: %.2fx the bare switch (aim: at most 2x)\n",
                    qPrintable(game.id), first, typical, typical / reference);
    }
    std::printf("%d games over the aim at their first opening or after\n", over);
    return 0;
}
