#pragma once

#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/nufets/nufets_board.h"
#include "games/nufets/nufets_game.h"
#include "games/nufets/nufets_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <vector>

// The program's window on the puzzle's detail page, in preview mode (stores in memory).
struct NufetsWindow : GameWindow {
    explicit NufetsWindow(QSize size = QSize(402, 860), int level = 1, const QStringList &extra = {})
    {
        start(size, extra);
        m.settings["nufets_difficulty"] = level;
        m.settings["reduced_motion"] = false;
        show_detail("nufets");
    }

    SeriesStore *store() const { return m.series_store("nufets_store"); }
    NufetsGame *game() const { return m.table_game ? qobject_cast<NufetsGame *>(m.table_game.data()) : nullptr; }

    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        flush();
        return true;
    }
};

// Seats found by a search of our own (every order of seats for the queue) that
// solve `state`, in queue order; empty when there is none.
inline std::vector<int> solving_seats(const nlohmann::json &state)
{
    std::vector<int> seats;
    auto search = [&](auto &&self, const nlohmann::json &s) -> bool {
        if (NufetsRules::outcome(s) == "solved")
            return true;
        for (int seat = 0; seat < NufetsRules::SEATS; ++seat) {
            nlohmann::json next = s;
            if (!NufetsRules::place(next, seat) || NufetsRules::outcome(next) == "awake")
                continue;
            seats.push_back(seat);
            if (self(self, next))
                return true;
            seats.pop_back();
        }
        return false;
    };
    search(search, state);
    return seats;
}

// Runs the event loop until the board's pictures are in, as the program does
// while the board shows its loading look.
inline bool wait_for_pictures(NufetsGame *game)
{
    QElapsedTimer waited;
    waited.start();
    while (game->loading() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    GameWindow::flush();
    return !game->loading();
}

// Lets the landing flight run out, as the frame driver would.
inline void land(NufetsGame *game)
{
    for (int i = 0; i < 40 && game->board && game->board->flight > 0; ++i)
        game->board->advance(1.0 / 30);
}
