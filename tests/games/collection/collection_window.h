#pragma once

#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/collection/collection_ai.h"
#include "games/collection/collection_board.h"
#include "games/collection/collection_game.h"
#include "games/collection/collection_rules.h"
#include "games/game_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Types `text` into `target` as key presses carrying the characters, as a keyboard layout would.
inline void type_text(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// The program's window on the detail page of one collection game, stores in
// memory. Motion is reduced unless asked, so plays land at once.
struct CollectionWindow : GameWindow {
    explicit CollectionWindow(const QString &kind, QSize size = QSize(402, 860), const QStringList &extra = {},
                              bool motion = false)
    {
        start(size, extra);
        m.settings["reduced_motion"] = !motion;
        show_detail(kind);
    }

    SeriesStore *store() const
    {
        return m.series_store(("collection:" + m.selected_game.toStdString()).c_str());
    }
    CollectionGame *game() const
    {
        return m.table_game ? qobject_cast<CollectionGame *>(m.table_game.data()) : nullptr;
    }

    // Rows that a refresh added are shown by the next pass of the event loop.
    QPushButton *button(const QString &name_or_text) const
    {
        flush();
        for (QPushButton *b : m.findChildren<QPushButton *>())
            if (b->isVisible() && (b->objectName() == name_or_text || b->text() == name_or_text))
                return b;
        return nullptr;
    }
    // A real mouse click on a visible, enabled button.
    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b || !b->isEnabled())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        flush();
        return true;
    }
    // A mouse click on the board item tagged `tag` (the topmost one), as laid out now.
    bool click_tag(const nlohmann::json &tag)
    {
        CollectionGame *g = game();
        if (!g || !g->board)
            return false;
        g->board->layout(nullptr);
        for (auto it = g->board->hits.rbegin(); it != g->board->hits.rend(); ++it)
            if (it->data == tag) {
                QTest::mouseClick(g->board, Qt::LeftButton, {}, it->rect.center().toPoint());
                flush();
                return true;
            }
        return false;
    }
};

// Plays the local player's move that the computer would choose, by clicks.
inline bool click_move(CollectionWindow &w, const nlohmann::json &move)
{
    CollectionGame *g = w.game();
    const std::string kind = g->kind.toStdString();
    const std::string what = move.value("kind", std::string());
    if (what == "draw")
        return w.click("CollectionDraw");
    if (what == "take")
        return w.click("CollectionTake");
    if (what == "finish")
        return w.click("CollectionPass");
    const int index = move.value("index", -1);
    if (kind == "domino")
        return w.click_tag(nlohmann::json::array({"tile", index})) &&
               w.click_tag(nlohmann::json::array({"place", move.value("left", false)}));
    if (kind == "uno") {
        if (!w.click_tag(nlohmann::json::array({"card", index})))
            return false;
        if (g->selection.size() == 2)
            return w.click(QStringLiteral("CollectionColor%1").arg(move.value("color", 0)));
        return true;
    }
    return w.click_tag(nlohmann::json::array({"durak_card", index}));
}

// Plays a card game to its end: the local player by clicks, the computers by the screen's frames.
inline void play_card_game_out(CollectionWindow &w)
{
    for (int step = 0; step < 4000 && !w.game()->over(); ++step) {
        CollectionGame *g = w.game();
        if (g->state["turn"] != 0) {
            const int actions = g->state["actions"];
            g->tick(1.0);
            ASSERT_GT(g->state["actions"].get<int>(), actions) << "the computer did not act";
            continue;
        }
        const nlohmann::json move = CollectionAi::choose(g->state);
        ASSERT_TRUE(move.is_object()) << g->state.dump();
        const int actions = g->state["actions"];
        ASSERT_TRUE(click_move(w, move)) << move.dump();
        ASSERT_GT(g->state["actions"].get<int>(), actions) << move.dump();
    }
    ASSERT_TRUE(w.game()->over());
}
