#pragma once

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/numbers/number_board.h"
#include "games/numbers/number_game.h"
#include "games/numbers/number_rules.h"
#include "games/numbers/number_store.h"
#include "online/network_client.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <utility>
#include <vector>

// The program's window on the number-matches detail page with stores in memory.
// Waits of the screens it opens are kept here and run by hand.
struct NumberWindow {
    Main m;
    std::vector<std::pair<int, std::function<void()>>> waits;

    explicit NumberWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        m.resize(size);
        m.show();
        m.start(QStringList{"--test", "--page=games"} + extra);
        m.selected_game = "numbers";
        m._show_page("detail");
        flush();
    }

    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    NumberStore *store() const { return dynamic_cast<NumberStore *>(m.store("number_store")); }
    NumberGame *game()
    {
        NumberGame *g = m.table_game ? qobject_cast<NumberGame *>(m.table_game.data()) : nullptr;
        if (g)
            g->later = [this](int ms, std::function<void()> f) { waits.emplace_back(ms, std::move(f)); };
        return g;
    }
    void run_waits()
    {
        auto due = std::move(waits);
        waits.clear();
        for (auto &w : due)
            w.second();
        flush();
    }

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
        if (!b || !b->isEnabled())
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
    int notices(const QString &text = {}) const
    {
        int n = 0;
        for (Modal *dialog : Modal::group(&m))
            n += dialog->title == "Аккаунт NuFa" && (text.isEmpty() || dialog->dialog_text == text);
        return n;
    }
    QStringList texts() const
    {
        QStringList out;
        for (QLabel *l : m.content->findChildren<QLabel *>())
            if (l->isVisibleTo(&m))
                out << l->text();
        return out;
    }
};

// A co-operative room of two seats, both online, holding `state`.
inline nlohmann::json number_room(const nlohmann::json &state, int your_seat = 1)
{
    nlohmann::json s = state;
    if (!s.contains("can_undo"))
        s["can_undo"] = false;
    if (!s.contains("undo_request"))
        s["undo_request"] = 0;
    return {{"id", "room-1"}, {"revision", 3}, {"round", 1}, {"game", "numbers"}, {"status", "playing"},
            {"invite", "AB1234"}, {"visibility", "private"}, {"capacity", 2},
            {"members", {{{"seat", 1}, {"online", true}}, {{"seat", 2}, {"online", true}}}},
            {"yourSeat", your_seat}, {"ready", nlohmann::json::array()}, {"state", s},
            {"scores", nlohmann::json::object()}, {"options", {{"variant", "classic"}}}};
}
