/*
 * Builds small catalogues and a real program window for tests that work through the screens. The
 * window installs its catalogue first, then starts the program, fills in the settings and opens
 * the detail page, which reads both. Clicks go through the real buttons and then flush events, so
 * pages may have been rebuilt by the time a call returns. The catalogue is shared by the whole
 * process, so the destructor loads the default one again for later tests.
 */
#pragma once

#include "app/shell/main_window.h"
#include "games/game_window.h"
#include "games/nonogram/nonogram_board.h"
#include "games/nonogram/nonogram_game.h"
#include "games/nonogram/nonogram_rules.h"
#include "games/nonogram/nonogram_store.h"

#include <QApplication>
#include <QPushButton>

#include <string>

// A catalogue for the screen tests: pack "s" holds pictures of the given
// sizes, each a filled top-left cell only, ids "s-000", "s-001", ...
inline nlohmann::json fixture_catalog(const std::vector<std::pair<int, int>> &sizes)
{
    using nlohmann::json;
    json puzzles = json::array();
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '0'));
        // Needs every size to be at least 1 x 1.
        rows[0][0] = '1';
        // Room for the longest case: two characters, 20 digits of a 64-bit number and the final
        // zero make 23.
        char id[24];
        std::snprintf(id, sizeof id, "s-%03zu", i);
        puzzles.push_back(json{{"id", id}, {"pack", "s"}, {"name", std::string("Картинка ") + id},
                               {"width", w}, {"height", h}, {"rows", rows}});
    }
    return json{{"packs", json::array({json{{"id", "s"}, {"name", "Проба"}, {"description", "Тестовый набор."},
                                            {"color", "#e07a9b"}, {"count", int(sizes.size())}}})},
                {"puzzles", puzzles}};
}

// The program's window in preview mode, on the nonogram detail page.
struct NonogramWindow : GameWindow {
    explicit NonogramWindow(const nlohmann::json &catalog, QSize size = QSize(402, 860), const std::string &pack = "s")
    {
        // An empty catalogue stands for a missing file, which is read again on every call.
        if (catalog.empty())
            NonogramRules::load_catalog_file(QStringLiteral("/nonexistent/catalog.json"));
        else
            NonogramRules::set_catalog(catalog);
        m.resize(size);
        m.show();
        m.start({"--test", "--page=games"});
        m.settings["nonogram_pack"] = pack;
        m.settings["nonogram_page"] = 0;
        m.settings["nonogram_size_filter"] = 0;
        m.selected_game = "nonogram";
        m._show_page("detail");
        flush();
    }
    ~NonogramWindow() { NonogramRules::load_catalog_file(QString()); }

    // processEvents leaves deferred deletions waiting, so they are sent by hand. Several rounds
    // are run because deleting or rebuilding widgets can post further events.
    static void flush()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::processEvents();
    }

    NonogramStore *store() const { return dynamic_cast<NonogramStore *>(m.store("nonogram_store")); }
    // Null when no game is open or the open one is not a nonogram.
    NonogramGame *game() const { return m.table_game ? qobject_cast<NonogramGame *>(m.table_game.data()) : nullptr; }

    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b)
            return false;
        b->click();
        flush();
        return true;
    }
    // Null when the current page has no button for that picture.
    NonogramGame *open(const QString &id)
    {
        if (!click(QStringLiteral("NonogramPlay_") + id))
            return nullptr;
        return game();
    }
};
