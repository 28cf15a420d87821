/*
 * Builds the page of the merge game: difficulty tabs, a new-game card, the saved games and the
 * statistics. build is the entry and calls the sections in turn; saved_games and statistics read
 * the store and leave their section out when there is nothing to show. The cards act through
 * callbacks, and a chosen game is handed on by leaving its id and level in the host.
 */
#include "games/merge/merge_detail.h"

#include "app/shell/main_window.h"
#include "games/merge/merge_rules.h"
#include "games/merge/merge_store.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QLabel>

using nlohmann::json;

namespace {

MergeStore *merge_store(Main *h)
{
    // Null without a host or when the store is of another type, so callers test the result.
    return h ? dynamic_cast<MergeStore *>(h->store("merge_store")) : nullptr;
}

int setting_level(Main *h)
{
    // Clamped because the result is used as an index into DESCRIPTIONS.
    return std::clamp(Preferences::intValue(h->settings, "merge_difficulty"), 0, 2);
}

} // namespace

void MergeDetail::build(Main *h)
{
    // Drops an id left from an earlier choice; opening a saved game sets a new one.
    h->merge_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Слияние чисел"));
    const int level = setting_level(h);
    kit::level_tabs(h, MergeRules::LEVELS, level, "merge_difficulty");
    kit::new_game_card(h, MergeRules::DESCRIPTIONS[level]);
    saved_games(h);
    statistics(h);
}

void MergeDetail::saved_games(Main *h)
{
    MergeStore *store = merge_store(h);
    const json games = store ? store->saved_games() : json::array();
    QWidget *box = nullptr;
    QPointer<Main> guard(h);
    for (const json &game : games) {
        const json id_value = game.value("id", json());
        const auto state = game.find("state");
        const std::optional<json> numbers = state != game.end() ? TableToolkit::_integers(*state) : std::nullopt;
        // Only games the screen can open are offered; a damaged row stays in its table.
        const std::optional<json> s = id_value.is_string() && numbers ? MergeRules::restore(*numbers) : std::nullopt;
        if (!s)
            continue;
        // Made with the first game that passes, so a list of damaged rows leaves no empty section.
        if (!box) {
            box = kit::saved_section(h, QStringLiteral("MergeSaved"));
        }
        const QString id = QString::fromStdString(id_value.get<std::string>());
        const int level = MergeRules::clamp_difficulty(*s);
        auto open = [guard, id, level] {
            // The callback runs later, when the host may be gone.
            if (!guard)
                return;
            // The setting takes the saved game's level, and the id is set too, before _start_game
            // runs.
            guard->settings["merge_difficulty"] = level;
            guard->_save_settings();
            guard->merge_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        auto remove = kit::delete_saved(h, id, QStringLiteral("Прогресс этой партии будет удалён."), [](Main *m, const std::string &row) {
            MergeStore *ms = merge_store(m);
            return ms && ms->delete_game(row);
        });
        // The type of each default is the type read: the score as 64 bits, the move count as int.
        h->_sudoku_record_card(box, MergeRules::number(s->value("peak", 1)),
                               QStringLiteral("Максимум · ") + MergeRules::LEVELS[level],
                               {{QStringLiteral("Очки"), QString::number(s->value("score", std::int64_t(0)))},
                                {QStringLiteral("Ходов"), QString::number(s->value("actions", 0))}},
                               open, remove);
    }
}

void MergeDetail::statistics(Main *h)
{
    MergeStore *store = merge_store(h);
    if (!store)
        return;
    const json summary = store->summary("merge");
    const std::int64_t best = summary.value("best", std::int64_t(0)), count = summary.value("count", std::int64_t(0));
    // Either number above 0 is enough to show the section.
    if (best == 0 && count == 0)
        return;
    QWidget *box = kit::stats_section(h, QStringLiteral("MergeStats"), QStringLiteral("Результаты обнулятся. Незавершённые игры сохранятся."), [](Main *m) {
        MergeStore *s = merge_store(m);
        return s && s->reset_all();
    });
    h->_sudoku_record_card(box, QStringLiteral("Слияние"), QStringLiteral("Игра"),
                           {{QStringLiteral("Рекорд"), QString::number(best)},
                            {QStringLiteral("Партий"), QString::number(count)}});
}
