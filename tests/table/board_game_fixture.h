#pragma once

#include "table_game_fixture.h"

#include "foundation/series_store.h"
#include "table/checkers_play.h"
#include "table/checkers_rules.h"
#include "table/chess_rules.h"
#include "table/table_board.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// A window in preview mode with a chess or draughts screen on its play page,
// its clock moved by hand. The computer is the real draughts search with a
// fixed seed unless a test puts its own `chooser` in.
struct BoardRig : SudokuRig {
    explicit BoardRig(const QStringList &extra = {}, QSize size = {402, 860}) : SudokuRig(extra, size) {}

    TableGame *open(const QString &kind, const QString &mode = "solo", const QString &level = "easy",
                    const QString &resume = {})
    {
        m.selected_game = kind;
        m.ai_difficulty = level;
        (kind == "chess" ? m.chess_resume_id : m.checkers_resume_id) = resume;
        m._start_game(mode);
        QApplication::processEvents();
        TableGame *g = game();
        if (g) {
            g->now = [this] { return t; };
            g->checkers_seed = 7;
            g->chess_clock.reset();
        }
        return g;
    }
    SeriesStore *store(const QString &kind)
    {
        return m.series_store(kind == "chess" ? "chess_store" : "checkers_store");
    }
    // Ends any move animation at once.
    static void settle_board(TableGame *g)
    {
        if (g->board_view && g->board_view->animating())
            g->board_view->advance(10);
    }
    // Lets the computer's job end and be applied: the clock jumps past the
    // 500 ms floor and the animations end.
    void finish_job(TableGame *g)
    {
        for (int i = 0; g && !g->job.isEmpty() && i < 20000; ++i) {
            t += 600;
            settle_board(g);
            QApplication::processEvents();
            if (g->thread.finished())
                g->_poll();
            else
                QThread::msleep(1);
        }
        settle_board(g);
    }
    // The first legal move of the side to move.
    static nlohmann::json first_move(TableGame *g)
    {
        g->refresh();
        return g->moves.empty() ? nlohmann::json() : g->moves[0];
    }
};

// Rules for the job tests: answers the first legal move at once, or waits for
// its stop signal, and keeps every stop it was given.
struct FakeChooser {
    struct Shared {
        std::mutex mutex;
        std::vector<JobStop> stops;
        std::atomic<bool> block{false};
        std::atomic<int> calls{0};
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    TableGame::Chooser chooser(const QString &kind) const
    {
        return [s = shared, kind](const nlohmann::json &state, const std::string &, const JobStop &stop) {
            {
                std::lock_guard lock(s->mutex);
                s->stops.push_back(stop);
            }
            ++s->calls;
            while (s->block && !stop.raised())
                QThread::msleep(1);
            if (stop.raised())
                return nlohmann::json::object();
            const int turn = state.value("turn", 1);
            const nlohmann::json moves =
                kind == "chess" ? ChessRules::legal_moves(state["board"], turn, state.value("rules", nlohmann::json::object()))
                                : CheckersRules::legal_moves(state["board"], turn, state.value("rules", nlohmann::json::object()));
            return moves.empty() ? nlohmann::json::object() : moves[0];
        };
    }
    JobStop stop(size_t i) const
    {
        std::lock_guard lock(shared->mutex);
        return shared->stops.at(i);
    }
};
