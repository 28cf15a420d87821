/*
 * Builds the maze page from the saved level, the stored games and the per-level counts. Saved rows
 * pass an integer conversion and a validity test before a card is made, and a card's open action
 * writes the level and the row id to the host before starting the screen. The store may be null,
 * and then the saved and statistics sections are left out.
 */
#include "games/maze/maze_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "foundation/series_store.h"
#include "app/ui/table_toolkit.h"
#include "games/maze/maze_game.h"
#include "games/maze/maze_rules.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

using nlohmann::json;

namespace {

SeriesStore *maze_store(Main *h)
{
    return h->series_store("maze_store");
}

int setting_level(Main *h)
{
    // The setting indexes the level names and descriptions, so an out-of-range value has to be
    // clamped first.
    return MazeRules::clamp_level(Preferences::intValue(h->settings, "maze_difficulty"));
}

// The maze of a stored game as the screen would open it, or nothing for a damaged row.
std::optional<json> stored_state(const json &game)
{
    const json *state = JsonFields::member(game, "state");
    std::optional<json> restored = state ? TableToolkit::_integers(*state) : std::nullopt;
    if (!restored || !MazeRules::valid(*restored))
        return std::nullopt;
    return restored;
}

} // namespace

void MazeDetail::build(Main *h)
{
    // The pad's arrows once this page is up; the screen's first frame would pay for them.
    QTimer::singleShot(0, h, [] { MazeGame::prepare_pad(); });
    // A leftover id would mark the next new game as a continuation; on this page only a saved
    // card's action sets it again.
    h->maze_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Лабиринт"));

    const int level = setting_level(h);
    kit::level_tabs(h, MazeRules::LEVELS, level, "maze_difficulty");
    kit::new_game_card(h, MazeRules::DESCRIPTIONS[level]);
    saved_games(h);
    statistics(h);
}

void MazeDetail::saved_games(Main *h)
{
    SeriesStore *store = maze_store(h);
    std::vector<std::pair<QString, json>> listed;
    // Only mazes that open are offered: a damaged row stays in its table unlisted.
    for (const json &game : store ? store->saved_games() : json::array()) {
        const std::string *id = JsonFields::string_field(game, "id");
        if (std::optional<json> s = id ? stored_state(game) : std::nullopt)
            listed.emplace_back(QString::fromStdString(*id), std::move(*s));
    }
    if (listed.empty())
        return;
    QWidget *box = kit::saved_section(h, QStringLiteral("MazeSaved"));
    // The card actions run long after this function returns, so they test a guarded pointer before
    // touching the host.
    QPointer<Main> guard(h);
    for (const auto &entry : listed) {
        const QString id = entry.first;
        const json &state = entry.second;
        const int level = MazeRules::clamp_level(state["difficulty"].get<int>());
        auto open = [guard, id, level] {
            if (!guard)
                return;
            // The setting follows the opened maze because a new round on its screen takes the
            // difficulty from here.
            guard->settings["maze_difficulty"] = level;
            guard->maze_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        auto remove = kit::delete_saved(h, id, QStringLiteral("Этот лабиринт будет удалён."), [](Main *m, const std::string &row) {
            SeriesStore *s = maze_store(m);
            return s && s->delete_game(row);
        });
        h->_sudoku_record_card(box, MazeRules::LEVELS[level], QStringLiteral("Сложность"),
                               {{QStringLiteral("Ходов"), QString::number(state["moves"].get<long long>())}}, open, remove);
    }
}

void MazeDetail::statistics(Main *h)
{
    SeriesStore *store = maze_store(h);
    if (!store)
        return;
    int solved[3] = {};
    // "X" is the result under which the game screen records a solved maze; the two must agree, or
    // the counts stay at 0.
    for (int i = 0; i < 3; ++i)
        solved[i] = store->counts("maze", MazeRules::KEYS[i].toStdString()).value("X", 0);
    if (solved[0] + solved[1] + solved[2] == 0)
        return;
    QWidget *box = kit::stats_section(h, QStringLiteral("MazeStats"), QStringLiteral("Незавершённые игры сохранятся."), [](Main *m) {
        SeriesStore *s = maze_store(m);
        return s && s->reset_all();
    });
    // Levels without a solved maze get no card: counts of 4, 0 and 1 give two.
    for (int i = 0; i < 3; ++i)
        if (solved[i] > 0)
            h->_sudoku_record_card(box, MazeRules::LEVELS[i], QStringLiteral("Сложность"),
                                   {{QStringLiteral("Пройдено"), QString::number(solved[i])}});
}
