/*
 * Builds the page from top to bottom: header, level tabs, mode cards, then saved games and
 * statistics, both left out when they have nothing to show. The choices travel through fields of
 * the window: a tab writes battleship_difficulty, which a new solo game reads, and a saved card
 * sets battleship_resume_id before it starts the solo mode.
 */
#include "games/battleship/battleship_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/battleship/battleship_rules.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using nlohmann::json;
using Rules = BattleshipRules;

const char *const BattleshipDetail::KEYS[3] = {"easy", "normal", "hard"};
const char *const BattleshipDetail::NAMES[3] = {"Лёгкий", "Нормальный", "Сложный"};

namespace {

// Looked up anew at each use, also inside the delete and reset callbacks, which run later and so
// hold no store pointer of their own. The result may be null and callers check it.
SeriesStore *store_of(Main *h)
{
    return h->series_store("battleship_store");
}

} // namespace

const char *BattleshipDetail::level_name(const std::string &key)
{
    for (int i = 0; i < 3; ++i)
        if (key == KEYS[i])
            return NAMES[i];
    return NAMES[1];
}

void BattleshipDetail::build(Main *h)
{
    // Drops an id left by a saved card pressed earlier, so a mode card does not start out with it.
    h->battleship_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Морской бой"));
    QPointer<Main> guard(h);
    // Index 1 is "normal", which stays selected when the window holds an unknown key.
    int current = 1;
    for (int i = 0; i < 3; ++i)
        if (h->battleship_difficulty == QLatin1String(KEYS[i]))
            current = i;
    // The level lives on the window only: every launch starts at "normal".
    Main::tabs(h, h->content, {NAMES[0], NAMES[1], NAMES[2]}, current, [guard](int index) {
        // The callback can outlive the window, in which case the guard reads null. The clamp keeps
        // the index inside KEYS.
        if (guard)
            guard->battleship_difficulty = QString::fromLatin1(KEYS[std::clamp(index, 0, 2)]);
    });
    QWidget *modes = h->_vbox(h->content, 6);
    h->_mode_card(modes, QStringLiteral("Против компьютера"), QStringLiteral("Расставьте флот и найдите корабли"),
                  QStringLiteral("user"), QStringLiteral("solo"), true);
    h->_mode_card(modes, QStringLiteral("По сети"), QStringLiteral("Открытые и приватные комнаты"),
                  QStringLiteral("network_players"), QStringLiteral("online"));
    saved_games(h);
    statistics(h);
}

void BattleshipDetail::saved_games(Main *h)
{
    SeriesStore *store = store_of(h);
    const json games = store ? store->saved_games() : json::array();
    if (games.empty())
        return;
    QWidget *box = kit::saved_section(h, QStringLiteral("BattleshipSaved"));
    QPointer<Main> guard(h);
    for (const json &game : games) {
        const json id_value = game.value("id", json());
        if (!game.is_object() || !id_value.is_string())
            continue;
        const QString id = QString::fromStdString(id_value.get<std::string>());
        const std::optional<json> state = TableToolkit::_integers(game.value("state", json()));
        // These defaults stand when the state cannot be read or is not valid. The card is still
        // shown, with zero counts, so the player can delete the row.
        std::string level = "normal";
        int shots = 0, afloat = 0;
        if (state && Rules::valid_state(*state)) {
            level = state->value("difficulty", std::string("normal"));
            // Index 0 is the player and 1 the computer: the card counts the player's own shots,
            // and the player's ships still afloat after the computer's shots.
            shots = int(Rules::list_of((*state)["shots"][0]).size());
            afloat = Rules::afloat(Rules::fleet_of((*state)["fleets"][0]), Rules::list_of((*state)["shots"][1]));
        }
        auto open = [guard, id] {
            if (!guard)
                return;
            // The id has to be in place before the start, because the screen looks for a game to
            // resume as it starts.
            guard->battleship_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        auto remove = kit::delete_saved(h, id, QStringLiteral("Расстановка и выстрелы будут удалены."), [](Main *m, const std::string &row) {
            SeriesStore *s = store_of(m);
            return s && s->delete_game(row);
        });
        h->_sudoku_record_card(box, QString::fromUtf8(level_name(level)), QStringLiteral("Сложность"),
                               {{QStringLiteral("Выстрелов"), QString::number(shots)},
                                {QStringLiteral("Кораблей"), QString::number(afloat)}},
                               open, remove);
    }
}

void BattleshipDetail::statistics(Main *h)
{
    SeriesStore *store = store_of(h);
    if (!store)
        return;
    int wins[3] = {}, losses[3] = {};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const json counts = store->counts("classic", KEYS[i]);
        // "X" counts the player's wins and "O" the losses.
        wins[i] = counts.value("X", 0);
        losses[i] = counts.value("O", 0);
        any = any || wins[i] + losses[i] > 0;
    }
    // With no finished game at any level the whole section is left out, and with it the reset
    // button. Below, a level without results gets no card.
    if (!any)
        return;
    QWidget *box = kit::stats_section(h, QStringLiteral("BattleshipStats"), QStringLiteral("Победы и поражения будут обнулены."), [](Main *m) {
        SeriesStore *s = store_of(m);
        return s && s->reset_all();
    });
    for (int i = 0; i < 3; ++i)
        if (wins[i] + losses[i] > 0)
            h->_sudoku_record_card(box, QString::fromUtf8(NAMES[i]), QStringLiteral("Сложность"),
                                   {{QStringLiteral("Побед"), QString::number(wins[i])},
                                    {QStringLiteral("Поражений"), QString::number(losses[i])}});
}
