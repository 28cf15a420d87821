/*
 * Fills the air-hockey page from top to bottom: the level tabs, three mode cards, the unfinished
 * matches and the results against the computer. It keeps nothing between calls; the level comes
 * from the host's settings, and the matches and results come from the store the host hands out. A
 * saved card leads back into play by putting its id on the host and then starting the mode. The
 * two lower sections are left out when the store is missing or has nothing for them.
 */
#include "games/hockey/hockey_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/hockey/hockey_ai.h"
#include "games/hockey/hockey_rules.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using nlohmann::json;

namespace {

// May give null, so callers test the result. The delete and reset callbacks ask again with the
// host they receive and hold no store pointer until the click.
SeriesStore *hockey_store(Main *h)
{
    return h->series_store("hockey_store");
}

// A stored number read with care: the row may be damaged.
int stored_int(const json &value, int low, int high, int fallback)
{
    // The clamp works on the double before the cast, because converting a double beyond the range
    // of int is undefined. With limits 0 and 2, a stored 1e300 gives 2 and 1.7 gives 1.
    return value.is_number() ? int(std::clamp(value.get<double>(), double(low), double(high))) : fallback;
}

} // namespace

void HockeyDetail::build(Main *h)
{
    // The catalogue entry names this field as the id to resume, so an id left from an earlier
    // visit must not reach a plain mode card.
    h->hockey_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Аэрохоккей"));
    const int level = HockeyAI::clamp_level(Preferences::intValue(h->settings, "hockey_difficulty"));
    kit::level_tabs(h, HockeyAI::LABELS, level, "hockey_difficulty");
    h->_mode_card(h->content, QStringLiteral("Против компьютера"), QStringLiteral("До 7 голов"), QStringLiteral("user"),
                  QStringLiteral("solo"), true);
    h->_mode_card(h->content, QStringLiteral("На одном устройстве"), QStringLiteral("Два игрока · Одновременные касания"),
                  QStringLiteral("local"), QStringLiteral("local"));
    // The host leaves this card out while there is no network client.
    h->_mode_card(h->content, QStringLiteral("По сети"), QStringLiteral("Открытые и приватные комнаты"),
                  QStringLiteral("network_players"), QStringLiteral("online"));
    saved_games(h);
    statistics(h);
}

void HockeyDetail::saved_games(Main *h)
{
    SeriesStore *store = hockey_store(h);
    const json games = store ? store->saved_games() : json::array();
    if (games.empty())
        return;
    QWidget *box = kit::saved_section(h, QStringLiteral("HockeySaved"));
    QPointer<Main> guard(h);
    for (const json &game : games) {
        const json id_value = game.value("id", json());
        // Both actions of a card need the id, so a row without a text id gets no card.
        if (!game.is_object() || !id_value.is_string())
            continue;
        const QString id = QString::fromStdString(id_value.get<std::string>());
        // Any mode other than "local" is shown and reopened as solo.
        const bool local = game.value("mode", json("solo")) == "local";
        const int level = stored_int(game.value("difficulty", json(1)), 0, 2, 1);
        const json state = game.value("state", json::object());
        const QString score = state.is_object() ? QStringLiteral("%1 : %2")
                                                      .arg(HockeyRules::score(state, 0))
                                                      .arg(HockeyRules::score(state, 1))
                                                : QStringLiteral("0 : 0");
        const QString mode = local ? QStringLiteral("local") : QStringLiteral("solo");
        // The click comes later, when the window may be gone, hence the guard. The id has to be
        // set before the start, which is when the new screen needs it.
        auto open = [guard, id, mode] {
            if (!guard)
                return;
            guard->hockey_resume_id = id;
            guard->_start_game(mode);
        };
        auto remove = kit::delete_saved(h, id, QStringLiteral("Прогресс партии будет удалён."), [](Main *m, const std::string &row) {
            SeriesStore *s = hockey_store(m);
            return s && s->delete_game(row);
        });
        h->_sudoku_record_card(box, local ? QStringLiteral("На двоих") : HockeyAI::LABELS[level], QStringLiteral("Режим"),
                               {{QStringLiteral("Счёт"), score}}, open, remove);
    }
}

void HockeyDetail::statistics(Main *h)
{
    SeriesStore *store = hockey_store(h);
    if (!store)
        return;
    int wins[3] = {}, losses[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The match screen records a finished solo match under the key of its level with the
        // winner's letter. The person holds seat 0 and wins as X, so X counts as a win and O as a
        // loss.
        const json counts = store->counts("hockey", HockeyAI::KEYS[i].toStdString());
        wins[i] = counts.value("X", 0);
        losses[i] = counts.value("O", 0);
    }
    // Solo results of earlier versions were kept under "solo": they belong to the normal level.
    const json legacy = store->counts("hockey", "solo");
    // Added before the zero test, so old results alone are enough to show the section. Two old
    // wins and three under the normal key read as five.
    wins[1] += legacy.value("X", 0);
    losses[1] += legacy.value("O", 0);
    if (wins[0] + wins[1] + wins[2] + losses[0] + losses[1] + losses[2] == 0)
        return;
    QWidget *box = h->_section(QStringLiteral("HockeyStats"));
    QWidget *margin = h->_section_heading(box);
    h->_stats_heading(margin, QStringLiteral("HockeyStatsReset"), QStringLiteral("Незавершённые игры сохранятся."), [](Main *m) {
        SeriesStore *s = hockey_store(m);
        return s && s->reset_all();
    });
    // A level without a finished match gets no card.
    for (int i = 0; i < 3; ++i)
        if (wins[i] + losses[i] > 0)
            h->_sudoku_record_card(box, HockeyAI::LABELS[i], QStringLiteral("Сложность"),
                                   {{QStringLiteral("Побед"), QString::number(wins[i])},
                                    {QStringLiteral("Поражений"), QString::number(losses[i])}});
}
