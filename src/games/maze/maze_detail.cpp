#include "games/maze/maze_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/store/series_store.h"
#include "games/maze/maze_rules.h"
#include "tic/tic_experience.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using nlohmann::json;

namespace {

SeriesStore *maze_store(Main *h)
{
    return h->series_store("maze_store");
}

int setting_level(Main *h)
{
    return MazeRules::clamp_level(Preferences::intValue(h->settings, "maze_difficulty"));
}

// The level of a stored game, read with care: the row may be damaged.
int stored_level(const json &game)
{
    const json state = game.value("state", json::object());
    const json level = state.is_object() ? state.value("difficulty", json(1)) : json(1);
    return MazeRules::clamp_level(level.is_number() ? int(std::clamp(level.get<double>(), -1.0, 3.0)) : 1);
}

int stored_moves(const json &game)
{
    const json state = game.value("state", json::object());
    const json moves = state.is_object() ? state.value("moves", json(0)) : json(0);
    return moves.is_number() ? int(std::clamp(moves.get<double>(), 0.0, 1e9)) : 0;
}

} // namespace

void MazeDetail::build(Main *h)
{
    h->maze_resume_id.clear();
    if (auto *layout = qobject_cast<QBoxLayout *>(h->content->layout()))
        layout->setSpacing(12);
    QPointer<Main> guard(h);
    h->_page_header(h->content, QStringLiteral("Лабиринт"), [guard] {
        if (guard)
            guard->_show_page(QStringLiteral("games"));
    });

    const int level = setting_level(h);
    // The selector shows the page again after storing the choice.
    Main::tabs(h, h->content, MazeRules::LEVELS, level, [guard](int index) {
        if (!guard)
            return;
        guard->settings["maze_difficulty"] = index;
        guard->_save_settings();
    });
    h->_mode_card(h->content, QStringLiteral("Новая игра"), MazeRules::DESCRIPTIONS[level], QStringLiteral("user"),
                  QStringLiteral("solo"), true);
    saved_games(h);
    statistics(h);
}

void MazeDetail::saved_games(Main *h)
{
    SeriesStore *store = maze_store(h);
    const json games = store ? store->saved_games() : json::array();
    if (games.empty())
        return;
    QWidget *box = h->_section(QStringLiteral("MazeSaved"));
    box->layout()->addWidget(h->_label(QStringLiteral("Незавершённые игры"), 16, false, true));
    QPointer<Main> guard(h);
    for (const json &game : games) {
        const json id_value = game.value("id", json());
        if (!id_value.is_string())
            continue;
        const QString id = QString::fromStdString(id_value.get<std::string>());
        const int level = stored_level(game);
        auto open = [guard, id, level] {
            if (!guard)
                return;
            guard->settings["maze_difficulty"] = level;
            guard->maze_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        auto remove = [guard, id] {
            if (!guard || !guard->tic)
                return;
            guard->tic->confirm(QStringLiteral("Удалить игру?"), QStringLiteral("Этот лабиринт будет удалён."),
                                QStringLiteral("Удалить"), [guard, id] {
                                    SeriesStore *s = guard ? maze_store(guard) : nullptr;
                                    if (s && s->delete_game(id.toStdString()))
                                        guard->_show_page(QStringLiteral("detail"));
                                });
        };
        h->_sudoku_record_card(box, MazeRules::LEVELS[level], QStringLiteral("Сложность"),
                               {{QStringLiteral("Ходов"), QString::number(stored_moves(game))}}, open, remove);
    }
}

void MazeDetail::statistics(Main *h)
{
    SeriesStore *store = maze_store(h);
    if (!store)
        return;
    int solved[3] = {};
    for (int i = 0; i < 3; ++i)
        solved[i] = store->counts("maze", MazeRules::KEYS[i].toStdString()).value("X", 0);
    if (solved[0] + solved[1] + solved[2] == 0)
        return;
    QWidget *box = h->_section(QStringLiteral("MazeStats"));
    h->_stats_heading(box, QStringLiteral("MazeStatsReset"), QStringLiteral("Незавершённые игры сохранятся."), [](Main *m) {
        SeriesStore *s = maze_store(m);
        return s && s->reset_all();
    });
    for (int i = 0; i < 3; ++i)
        if (solved[i] > 0)
            h->_sudoku_record_card(box, MazeRules::LEVELS[i], QStringLiteral("Сложность"),
                                   {{QStringLiteral("Пройдено"), QString::number(solved[i])}});
}
