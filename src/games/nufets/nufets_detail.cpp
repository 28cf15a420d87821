/*
 * Fills the puzzle's detail page from the settings and the SeriesStore, and starts loading what
 * the board will need. build() lays out the header, level tabs and new-game card, then adds cards
 * for unfinished puzzles and for solved counts, leaving out either section when it has nothing to
 * show. Opening an unfinished puzzle passes its id through Main's nufets_resume_id, which has to
 * be set before the game starts.
 */
#include "games/nufets/nufets_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/nufets/nufets_art.h"
#include "games/nufets/nufets_board.h"
#include "games/nufets/nufets_game.h"
#include "games/nufets/nufets_rules.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using nlohmann::json;

namespace {

SeriesStore *nufets_store(Main *h)
{
    return h->series_store("nufets_store");
}

// The stored setting is clamped because build() uses the result as an index into LEVELS and
// DESCRIPTIONS.
int setting_level(Main *h)
{
    return NufetsRules::clamp_level(Preferences::intValue(h->settings, "nufets_difficulty"));
}

} // namespace

void NufetsDetail::build(Main *h)
{
    // The board's pictures are read while the player looks at this page.
    NufetsArt::prepare_ahead();
    // The labels' fonts and the painter once this page is up; the board's first frame would pay for them.
    QTimer::singleShot(0, h, [] { NufetsBoard::prepare_painting(); });
    // Drops the id of a puzzle resumed earlier; the open action of a saved game sets it again.
    h->nufets_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Тише, нюфята!"));

    const int level = setting_level(h);
    kit::level_tabs(h, NufetsRules::LEVELS, level, "nufets_difficulty");
    kit::new_game_card(h, NufetsRules::DESCRIPTIONS[level]);
    saved_games(h);
    statistics(h);
}

void NufetsDetail::saved_games(Main *h)
{
    SeriesStore *store = nufets_store(h);
    // Without a store the list is empty and the section is left out.
    const json games = store ? store->saved_games() : json::array();
    // Only games that open are offered: a damaged row stays in its table unlisted.
    std::vector<std::pair<QString, NufetsGame::Saved>> listed;
    for (const json &game : games)
        if (std::optional<NufetsGame::Saved> saved = NufetsGame::restore(game))
            listed.emplace_back(QString::fromStdString(game["id"].get<std::string>()), std::move(*saved));
    if (listed.empty())
        return;
    QWidget *box = kit::saved_section(h, QStringLiteral("NufetsSaved"));
    QPointer<Main> guard(h);
    for (const auto &entry : listed) {
        const QString id = entry.first;
        const json &state = entry.second.state;
        const int level = NufetsRules::difficulty_of(state);
        // The puzzle resumes at its own level whatever tab is chosen.
        auto open = [guard, id] {
            if (!guard)
                return;
            guard->nufets_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        // The store is looked up again when the player confirms, and a null store counts as a
        // failed deletion.
        auto remove = kit::delete_saved(h, id, QStringLiteral("Эта расстановка будет удалена."), [](Main *m, const std::string &row) {
            SeriesStore *s = nufets_store(m);
            return s && s->delete_game(row);
        });
        h->_sudoku_record_card(box, NufetsRules::LEVELS[level], QStringLiteral("Сложность"),
                               {{QStringLiteral("Нюфят"), QStringLiteral("%1 / 6").arg(state["next"].get<int>())}}, open, remove);
    }
}

void NufetsDetail::statistics(Main *h)
{
    SeriesStore *store = nufets_store(h);
    if (!store)
        return;
    int solved[3] = {};
    // "X" is the result NufetsGame::save_progress() records for a solved puzzle, under the same
    // level keys. Counts of 3, 0 and 1 give two cards, as a level with none solved is skipped.
    for (int i = 0; i < 3; ++i)
        solved[i] = store->counts("nufets", NufetsRules::KEYS[i].toStdString()).value("X", 0);
    if (solved[0] + solved[1] + solved[2] == 0)
        return;
    QWidget *box = kit::stats_section(h, QStringLiteral("NufetsStats"), QStringLiteral("Незавершённые игры сохранятся."), [](Main *m) {
        SeriesStore *s = nufets_store(m);
        return s && s->reset_all();
    });
    for (int i = 0; i < 3; ++i)
        if (solved[i] > 0)
            h->_sudoku_record_card(box, NufetsRules::LEVELS[i], QStringLiteral("Сложность"),
                                   {{QStringLiteral("Собрано"), QString::number(solved[i])}});
}
