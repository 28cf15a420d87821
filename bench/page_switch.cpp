// Time from a _show_page call to the first painted frame of the new page: the build,
// the deletion of the old page, the layout and the paint, in-process. The games page
// and a detail page are timed apart, each reached from the other. Then the chess
// detail page with five saved games of 500 half-moves, beside the same page with
// none (aim: at most 1.5 times as long).
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "table/chess_rules.h"
#include "table/repetition_history.h"

#include "paint_watch.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// The median time of `rounds` switches from the games page to the detail page.
double detail_median(Main &m, PaintWatch &watch, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        m._show_page(QStringLiteral("games"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        watch.content = m.content;
        watch.painted = false;
        QElapsedTimer t;
        t.start();
        m._show_page(QStringLiteral("detail"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int round = 0; round < 50 && !watch.painted; ++round)
            QApplication::processEvents();
        if (!watch.painted)
            m.repaint();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A saved chess game of `plies` half-moves as the table screen writes it.
nlohmann::json long_record(const std::string &id, int plies, int salt)
{
    nlohmann::json state = ChessRules::initial(), history = nlohmann::json::array();
    for (int ply = 0; ply < plies; ++ply) {
        const int turn = state["turn"].get<int>();
        const nlohmann::json moves = ChessRules::legal_moves(state["board"], turn, state["rules"]);
        if (moves.empty() || state["outcome"] != "")
            return nlohmann::json();
        history.push_back(state);
        if (!ChessRules::apply(state, turn, {{"path", moves[(ply * 31 + salt) % moves.size()]["path"]}}))
            return nlohmann::json();
    }
    if (state["outcome"] != "")
        return nlohmann::json();
    return {{"id", id}, {"variant", "chess"}, {"mode", "solo"}, {"difficulty", "normal"}, {"state", state},
            {"history", RepetitionHistory::packed(history)}, {"human", 1},
            {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}}};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("NuFa");
    QApplication::setApplicationName("NuFaPlay");
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({QStringLiteral("--test"), QStringLiteral("--page=games")});
    m.selected_game = QStringLiteral("tic");
    QApplication::processEvents();

    PaintWatch watch;
    app.installEventFilter(&watch);
    const QString pages[] = {QStringLiteral("detail"), QStringLiteral("games")};
    std::map<QString, std::vector<double>> ms;
    int unpainted = 0;
    for (int i = 0; i < 400; ++i) {
        const QString page = pages[i % 2];
        watch.content = m.content;
        watch.painted = false;
        QElapsedTimer t;
        t.start();
        m._show_page(page);
        // The event loop frees the old page right after the handler that switched.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Then the layout requests and the window's update request, which paints.
        for (int round = 0; round < 50 && !watch.painted; ++round)
            QApplication::processEvents();
        if (!watch.painted) {
            ++unpainted;
            m.repaint();
        }
        ms[page].push_back(double(t.nsecsElapsed()) / 1e6);
    }
    for (auto &[page, times] : ms) {
        std::sort(times.begin(), times.end());
        std::printf("_show_page(\"%s\") to its first painted frame, %zu switches: median %.3f ms, p95 %.3f ms, "
                    "worst %.3f ms (aim: 8 ms)\n",
                    qPrintable(page), times.size(), times[times.size() / 2], times[times.size() * 95 / 100],
                    times.back());
    }
    if (unpainted)
        std::printf("%d switches painted only when forced\n", unpainted);

    m.selected_game = QStringLiteral("chess");
    SeriesStore *chess = m.series_store("chess_store");
    if (!chess) {
        std::printf("no chess store\n");
        return 1;
    }
    const double empty = detail_median(m, watch, 40);
    int saved = 0;
    for (int salt = 7; saved < 5 && salt < 2000; ++salt) {
        const std::string id = "long" + std::to_string(saved);
        const nlohmann::json record = long_record(id, 500, salt);
        if (record.is_object() && chess->save_game(id, record))
            ++saved;
    }
    if (saved < 5) {
        std::printf("could not save five long chess games\n");
        return 1;
    }
    const double full = detail_median(m, watch, 40);
    std::printf("chess detail page: no saved games %.3f ms, five saved games of 500 half-moves %.3f ms: "
                "%.2fx (aim: at most 1.5x)\n",
                empty, full, full / empty);
    return 0;
}
