#pragma once

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/tower/tower_board.h"
#include "games/tower/tower_game.h"
#include "games/tower/tower_rules.h"
#include "games/tower/tower_store.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// The program's window on the tower's detail page, in preview mode (stores in
// memory) unless `file_backed`.
struct TowerWindow {
    Main m;

    explicit TowerWindow(bool file_backed = false, QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        m.resize(size);
        m.show();
        QStringList args = QStringList{"--page=games"} + extra;
        if (!file_backed)
            args.prepend("--test");
        m.start(args);
        m.selected_game = "tower";
        m._show_page("detail");
        flush();
    }

    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    TowerStore *store() const { return dynamic_cast<TowerStore *>(m.store("tower_store")); }
    TowerGame *game() const { return m.table_game ? qobject_cast<TowerGame *>(m.table_game.data()) : nullptr; }

    QPushButton *button(const QString &name_or_text) const
    {
        for (QPushButton *b : m.findChildren<QPushButton *>())
            if (b->isVisible() && (b->objectName() == name_or_text || b->text() == name_or_text))
                return b;
        return nullptr;
    }
    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b)
            return false;
        b->click();
        flush();
        return true;
    }
    bool confirm(const QString &action)
    {
        Modal *dialog = Modal::find(&m, QStringLiteral("TicActionDialog"));
        if (!dialog || !dialog->isVisible() || dialog->accept->text() != action)
            return false;
        dialog->accept->click();
        flush();
        return true;
    }
    QStringList texts() const
    {
        QStringList out;
        for (QLabel *l : m.content->findChildren<QLabel *>())
            if (l->isVisibleTo(&m))
                out << l->text();
        return out;
    }

    // Frames of the view for `seconds`, as the frame driver would give them.
    void run(double seconds)
    {
        TowerGame *g = game();
        for (double t = 0; t < seconds - 1e-9 && g && g->board; t += 1.0 / 60)
            g->board->step(1.0 / 60);
        flush();
    }
    // One drop with the button "Уронить этаж", the claw first moved to `offset`
    // from the shown top floor; runs the drop and any collapse to its end.
    void drop(double offset = 0.0)
    {
        TowerGame *g = game();
        const nlohmann::json &top = g->state["floors"].back();
        g->state["current_x"] = top["x"].get<double>() + g->board->current_top_shift() + offset;
        click("TowerDrop");
        run(0.7);
    }
    void drop_to_end()
    {
        drop(0.4);
        run(1.5);
    }
};
