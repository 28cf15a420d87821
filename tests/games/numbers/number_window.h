#pragma once

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/numbers/number_board.h"
#include "games/numbers/number_game.h"
#include "games/numbers/number_rules.h"
#include "foundation/number_store.h"
#include "online/network_client.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <utility>
#include <vector>

// The program's window on the number-matches detail page with stores in memory.
// Waits of the screens it opens are kept here and run by hand.
struct NumberWindow : GameWindow {
    std::vector<std::pair<int, std::function<void()>>> waits;

    explicit NumberWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        start(size, extra);
        show_detail("numbers");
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

    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        flush();
        return true;
    }
    // Notices of the window, by text; `title` is the game's own for a failed save.
    int notices(const QString &text = {}, const QString &title = QStringLiteral("Аккаунт NuFa")) const
    {
        int n = 0;
        for (Modal *dialog : Modal::group(&m))
            n += dialog->title == title && (text.isEmpty() || dialog->dialog_text == text);
        return n;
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
