/*
 * Builds the detail page from top to bottom: variant tabs, the two mode cards, the room and saved
 * games, then the statistics. What the player picks is left on the window, as the variant and the
 * id of the game to resume, and the game screen starts from there. Callbacks outlive the call that
 * makes them, so they hold the window through a guarded pointer and look the store up again when
 * they run.
 */
#include "games/numbers/number_detail.h"

#include "app/shell/main_window.h"
#include "games/numbers/number_rules.h"
#include "foundation/number_store.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QLabel>

using nlohmann::json;

namespace {

// In the order of the tabs, since the tab index picks the entry.
const char *const kVariants[2] = {"classic", "infinite"};

// Null when there is no such store or it has another type; each caller handles that as having
// nothing to show or delete.
NumberStore *store_of(Main *h)
{
    return dynamic_cast<NumberStore *>(h->store("number_store"));
}

QString variant_title(const std::string &variant)
{
    return variant == "infinite" ? QStringLiteral("Бесконечный") : QStringLiteral("Классический");
}

// The room of this game the client holds and is not closing, or null.
const json *own_room(Main *h)
{
    const NetworkClient *n = h->network;
    if (!n || n->finishing || n->room.empty() || NetworkProtocol::text_or(n->room, "game") != "numbers")
        return nullptr;
    // Points into the client's own room, so it is meant for use at once. The card copies the
    // invite out instead of keeping this pointer in its callback.
    return &n->room;
}

} // namespace

void NumberDetail::build(Main *h)
{
    // Cleared on each build, so an id left from a saved card does not carry over to a game started
    // from the mode cards.
    h->number_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Совпадения чисел"));
    QPointer<Main> guard(h);
    // The variant lives on the window only and is shared with tic-tac-toe and minesweeper.
    Main::tabs(h, h->content, {QStringLiteral("Классический"), QStringLiteral("Бесконечный")},
               h->game_variant == QLatin1String("infinite") ? 1 : 0, [guard](int index) {
                   if (guard)
                       guard->game_variant = QString::fromLatin1(kVariants[index == 1 ? 1 : 0]);
               });
    QWidget *modes = h->_vbox(h->content, 6);
    h->_mode_card(modes, QStringLiteral("Новая игра"), QStringLiteral("Одиночная игра"), QStringLiteral("user"),
                  QStringLiteral("solo"), true);
    h->_mode_card(modes, QStringLiteral("Вместе по сети"), QStringLiteral("Общее поле и очки"),
                  QStringLiteral("network_players"), QStringLiteral("online"), false, h->network == nullptr);
    saved_games(h);
    statistics(h);
}

void NumberDetail::saved_games(Main *h)
{
    NumberStore *store = store_of(h);
    // Without a store the list is just empty, and the card of an online room can still appear.
    const json games = store ? store->saved_games() : json::array();
    const json *room = own_room(h);
    if (games.empty() && !room)
        return;
    QWidget *box = kit::saved_section(h, QStringLiteral("NumberSaved"));
    QPointer<Main> guard(h);
    if (room) {
        const QString invite = QString::fromStdString(NetworkProtocol::text_or(*room, "invite"));
        h->_sudoku_record_card(box, QStringLiteral("Совместная"), QStringLiteral("Комната"),
                               {{QStringLiteral("Код"), invite}}, [guard] {
                                   if (guard)
                                       guard->_show_page(QStringLiteral("online"));
                               });
    }
    for (const json &game : games) {
        const json id_value = game.value("id", json());
        if (!game.is_object() || !id_value.is_string())
            continue;
        // The check runs on the converted copy, and the card reads its variant and numbers from
        // that copy as well, not from the stored row.
        const std::optional<json> state = TableToolkit::_integers(game.value("state", json()));
        // A damaged game is listed by nothing it cannot prove; opening it starts anew.
        if (!state || !NumberRules::valid(*state))
            continue;
        const QString id = QString::fromStdString(id_value.get<std::string>());
        const std::string variant = state->value("variant", "classic");
        const bool endless = variant == "infinite";
        // The variant and the id must be set before the start. If the screen then refuses the
        // saved game, it begins a new one of the window's variant, which is thus the variant of
        // the card that was opened.
        auto open = [guard, id, variant] {
            if (!guard)
                return;
            guard->game_variant = QString::fromStdString(variant);
            guard->number_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        // The callback receives the window and the row id when it runs, so it captures nothing
        // that could have gone by then. A missing store is reported as a failed deletion.
        auto remove = kit::delete_saved(h, id, QStringLiteral("Прогресс этой партии будет удалён."), [](Main *m, const std::string &row) {
            NumberStore *s = store_of(m);
            return s && s->delete_game(row);
        });
        // Infinite games are measured by score and classic ones by pairs found.
        const Main::Metric metric = endless ? Main::Metric{QStringLiteral("Очки"), QString::number(state->value("score", 0))}
                                            : Main::Metric{QStringLiteral("Пар"), QString::number(state->value("pairs", 0))};
        h->_sudoku_record_card(box, variant_title(variant), QStringLiteral("Режим"), {metric}, open, remove);
    }
}

void NumberDetail::statistics(Main *h)
{
    NumberStore *store = store_of(h);
    if (!store)
        return;
    const json classic = store->summary("classic");
    const json endless = store->summary("infinite");
    // The 0LL default sets the type that `value` returns; a plain 0 would narrow the stored number
    // to int.
    const long long count = classic.value("count", 0LL);
    const long long best = endless.value("best", 0LL);
    // The two variants are judged by different numbers, finished games for classic and the best
    // score for infinite. With both at 0 the section, and its reset button, is not built; below,
    // each card depends on its own number.
    if (count == 0 && best == 0)
        return;
    QWidget *box = kit::stats_section(h, QStringLiteral("NumberStats"), QStringLiteral("Результаты обнулятся. Незавершённые игры сохранятся."), [](Main *m) {
        NumberStore *s = store_of(m);
        return s && s->reset_all();
    });
    if (count > 0)
        h->_sudoku_record_card(box, QStringLiteral("Классический"), QStringLiteral("Режим"),
                               {{QStringLiteral("Собрано"), QString::number(count)}});
    if (best > 0)
        h->_sudoku_record_card(box, QStringLiteral("Бесконечный"), QStringLiteral("Режим"),
                               {{QStringLiteral("Рекорд"), QString::number(best)},
                                {QStringLiteral("Полей"), QString::number(endless.value("cleared", 0LL))}});
}
