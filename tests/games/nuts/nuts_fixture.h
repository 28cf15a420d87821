#pragma once

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/nuts/nuts_board.h"
#include "games/nuts/nuts_game.h"
#include "games/nuts/nuts_rules.h"
#include "games/nuts/nuts_store.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// The program's window on the nuts detail page, in preview mode (stores in memory).
struct NutsWindow : GameWindow {
    qint64 clock = 1000;   // the screen's clock, moved by the tests

    explicit NutsWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        GameWindow::start(size, extra);
        m.selected_game = "nuts";
        // The preview preferences outlive a test; every test starts from the defaults.
        m.nuts_mode = 0;
        m.nuts_difficulty = 1;
        m.nuts_bolts = 6;
        m._show_page("detail");
        flush();
    }

    NutsStore *store() const { return dynamic_cast<NutsStore *>(m.store("nuts_store")); }
    NutsGame *game() const { return m.table_game ? qobject_cast<NutsGame *>(m.table_game.data()) : nullptr; }

    QPushButton *button(const QString &name_or_text) const
    {
        for (QPushButton *b : m.findChildren<QPushButton *>())
            if (b->isVisibleTo(&m) && (b->objectName() == name_or_text || b->text() == name_or_text))
                return b;
        return nullptr;
    }
    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        flush();
        return true;
    }
    QString label(const QString &name) const
    {
        QLabel *l = m.findChild<QLabel *>(name);
        return l ? l->text() : QString();
    }

    // Starts a game from the detail page with the screen's clock in the test's hands.
    NutsGame *start()
    {
        if (!click("Mode_solo"))
            return nullptr;
        NutsGame *g = game();
        if (g) {
            g->now = [this] { return clock; };
            g->stamp = clock;
        }
        return g;
    }
    // One move, landed.
    bool move(int from, int to)
    {
        NutsGame *g = game();
        if (!g)
            return false;
        const int actions = g->state.value("actions", 0);
        g->select(from);
        g->select(to);
        if (g->board)
            g->board->step(1.0);
        return g->state.value("actions", 0) == actions + 1;
    }
    void wait(qint64 ms)
    {
        clock += ms;
        if (NutsGame *g = game())
            g->tick();
    }
};
