#pragma once

#include "app/shell/main_window.h"
#include "table/sudoku_rules.h"
#include "table/sudoku_store.h"
#include "table/table_game.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>

// A window in preview mode (stores in memory) with the sudoku screen on its
// play page and a clock the test moves by hand.
struct SudokuRig {
    Main m;
    qint64 t = 1000;

    explicit SudokuRig(const QStringList &extra = {}, QSize size = {402, 860})
    {
        m.resize(size);
        m.show();
        m.start(QStringList{"--test", "--page=games"} + extra);
    }
    void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SudokuStore *store() { return dynamic_cast<SudokuStore *>(m.store("sudoku_store")); }
    TableGame *game() { return m.findChild<TableGame *>(QStringLiteral("TableGame")); }

    TableGame *play(const QString &resume = {})
    {
        m.selected_game = QStringLiteral("sudoku");
        m.sudoku_difficulty = QStringLiteral("easy");
        m.sudoku_resume_id = resume;
        m._start_game(QStringLiteral("solo"));
        // The play page shows the screen at the end of the event loop's turn.
        QApplication::processEvents();
        TableGame *g = game();
        wait_job(g);
        if (g) {
            g->now = [this] { return t; };
            g->last_tick = t;
        }
        return g;
    }

    // Lets the worker finish and the screen take its result.
    static void wait_job(TableGame *g)
    {
        for (int i = 0; g && !g->job.isEmpty() && i < 20000; ++i) {
            QApplication::processEvents();
            if (g->thread.finished())
                g->_poll();
            else
                QThread::msleep(1);
        }
    }

    // The shifted-rows grid as the solution, `empty` cells left open (the
    // others given).
    static nlohmann::json puzzle(std::initializer_list<int> empty)
    {
        Sudoku::Grid solution{}, givens{};
        for (int i = 0; i < 81; ++i) {
            const int r = i / 9, c = i % 9;
            solution[i] = static_cast<int8_t>((3 * r + r / 3 + c) % 9 + 1);
            givens[i] = solution[i];
        }
        for (int e : empty)
            givens[e] = 0;
        return Sudoku::state(givens, solution, "easy");
    }
    static int solution_at(int i) { return (3 * (i / 9) + (i / 9) / 3 + i % 9) % 9 + 1; }

    QPushButton *button(const QString &name) { return m.findChild<QPushButton *>(name); }
};
