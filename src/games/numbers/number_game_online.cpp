// The screen's reading of the room: when it may act, the lines of its panel and
// buttons, the room's state taken in, and the consent to the other seat's undo.
#include "games/numbers/number_game.h"

#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "app/ui/modal.h"
#include "games/numbers/number_board.h"
#include "games/numbers/number_rules.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/online_link.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

using nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

namespace {

// Both refresh_online and consent look the dialog up under this name, so no pointer to it has to
// be stored.
const QString kConsentName = QStringLiteral("NumberUndoConsent");

// A missing or non-integer field counts as 0, so a state fresh from the rules, which has no
// undo_request, reads as having no request open.
int64_t count(const json &s, const char *key)
{
    const auto it = s.find(key);
    return it != s.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// An entry that is not a readable integer becomes -1, which cannot equal a seat number of 0 or
// more.
bool in_list(const json &list, long long seat)
{
    if (!list.is_array())
        return false;
    return std::any_of(list.begin(), list.end(), [seat](const json &v) {
        return NetworkProtocol::integer(v).value_or(-1) == seat;
    });
}

// What the room adds to a state of these rules: the undo flag and the seat asking for one.
bool room_fields_ok(const json &s)
{
    // An absent field passes, but a present one has to fit, because refresh_online reads both
    // later. An undo_request of 0 means nobody is asking.
    const json *can_undo = JsonFields::member(s, "can_undo");
    const json *request = JsonFields::member(s, "undo_request");
    return (!can_undo || can_undo->is_boolean()) && (!request || JsonFields::integer_in(*request, 0, 64));
}

} // namespace

bool NumberGame::online() const
{
    return mode == QLatin1String("online");
}

NetworkClient *NumberGame::network() const
{
    return host ? host->network : nullptr;
}

const json &NumberGame::room() const
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    // Callers can test empty() or read fields with defaults and need no null check.
    static const json none = json::object();
    const NetworkClient *n = network();
    if (!n || n->room.empty() || text_or(n->room, "game") != "numbers")
        return none;
    return n->room;
}

// Open help, a finished round or a pending undo request blocks acting in both modes. Online,
// kit::may_send has to agree as well, the room must be playing and the opponent present.
bool NumberGame::available() const
{
    if (help_open || !state.is_object() || !JsonFields::string_or(state, "outcome").empty() || count(state, "undo_request") != 0)
        return false;
    if (!online())
        return true;
    const NetworkClient *n = network();
    return kit::may_send(n) && text_or(room(), "status") == "playing" && host
        && host->_opponent_present();
}

void NumberGame::update_network()
{
    const json &r = room();
    if (r.empty())
        return;
    // A state these rules cannot play keeps the one on screen; the panel still
    // follows the connection.
    const auto raw = r.find("state");
    std::optional<json> next = raw != r.end() ? TableToolkit::_integers(*raw) : std::nullopt;
    if (next && NumberRules::valid(*next) && room_fields_ok(*next)) {
        // Marks are dropped when the numbers change. An update that merely opens an undo request
        // leaves the board equal, so selection and hint stay. The comparison has to come before
        // the new state replaces the old one.
        if (!state.is_object() || (*next)["board"] != state["board"]) {
            // A new round starts again at epoch 0, so two different boards can carry the same
            // epoch. No valid state holds -1, so refresh is forced to search for a pair again.
            cached_epoch = -1;
            hint_ids.clear();
            errors.clear();
            // The selection is an id, not a position, since cells move up when rows vanish. It
            // survives if that id still sits on a cell with a number.
            const int at = selected >= 0 ? NumberRules::position_of(*next, selected) : -1;
            if (at < 0 || (*next)["board"][size_t(at)] == 0)
                selected = -1;
        }
        state = std::move(*next);
    }
    refresh();
}

void NumberGame::refresh()
{
    if (!state.is_object())
        return;
    // The pair search is repeated when the epoch moves, not on each call, as update_network also
    // refreshes when the field has not changed.
    if (count(state, "epoch") != cached_epoch) {
        cached_pair = NumberRules::find_pair(state);
        cached_epoch = count(state, "epoch");
    }
    const bool endless = JsonFields::string_or(state, "variant") == "infinite";
    const bool solved = JsonFields::string_or(state, "outcome") == "solved";
    if (status)
        status->setText(solved ? QStringLiteral("Поле очищено!")
                        : endless ? QStringLiteral("%1 очков").arg(count(state, "score"))
                                  : QStringLiteral("Осталось чисел: %1").arg(NumberRules::remaining(state)));
    if (detail)
        detail->setText(endless ? QStringLiteral("Очищено полей: %1 · Пар: %2").arg(count(state, "cleared")).arg(count(state, "pairs"))
                                : QStringLiteral("Пар: %1 · Добавлений: %2").arg(count(state, "pairs")).arg(count(state, "adds")));
    const bool usable = available();
    if (hint_button)
        hint_button->setEnabled(usable);
    // The rules refuse an add while a pair can still be removed, so the button follows the cached
    // search.
    if (add_button)
        add_button->setEnabled(usable && cached_pair.empty());
    if (undo_button)
        undo_button->setEnabled(!history.empty());
    if (reset_button)
        reset_button->setEnabled(!online());
    if (result_button) {
        result_button->setVisible(solved);
        result_button->setText(QStringLiteral("Поле очищено · Новая игра"));
        result_button->setEnabled(true);
    }
    // This has to come after the settings above, because it overwrites the detail line and the
    // undo and result buttons with what the room says.
    if (online())
        refresh_online();
    _fit_board();
}

void NumberGame::refresh_online()
{
    const NetworkClient *n = network();
    const json &r = room();
    const bool connected = n && n->connected;
    const bool pending = n && !n->pending.empty();
    const int64_t request = count(state, "undo_request");
    const long long mine = integer_or(r, "yourSeat", 0);
    // The first matching case wins, so a lost connection hides the later reasons for waiting. If
    // none matches, the pair counts that refresh has just written stay visible.
    QString line;
    if (!connected)
        line = QStringLiteral("Восстанавливаем связь…");
    else if (!host || !host->_opponent_present())
        line = QStringLiteral("Ожидание подключения противника");
    else if (pending)
        line = QStringLiteral("Сохраняем…");
    else if (request != 0)
        line = QStringLiteral("Ожидание согласия на отмену");
    if (!line.isEmpty() && detail)
        detail->setText(line);
    Modal *open = Modal::find(this, kConsentName);
    // With request 1 and own seat 2 the question is shown; with request 2 this seat is the one
    // asking and just waits. While a command is pending the answer may be on its way, so the
    // question is not raised again.
    if (request != 0 && request != mine && !pending) {
        // An answer the client dropped (offline, or another command outstanding)
        // left the dialog hidden while the request stays open: both seats would wait
        // for ever, so it comes back.
        if (!open)
            consent();
        else if (open->isHidden())
            open->popup_centered();
    } else if (request == 0 && open) {
        // An answered request and one withdrawn because the asking seat left both end here.
        open->dispose();
    }
    // Online the local history does not count: the room keeps the earlier states and reports
    // through can_undo whether one can be taken back.
    if (undo_button)
        undo_button->setEnabled(JsonFields::bool_or(state, "can_undo", false) && request == 0 && connected && !pending);
    if (result_button && result_button->isVisible()) {
        // A seat already listed as ready has confirmed the next round, so its button is disabled
        // and shows that the other player is awaited.
        const bool waiting = in_list(r.value("ready", json::array()), mine);
        result_button->setEnabled(connected && !pending && !waiting);
        if (waiting)
            result_button->setText(QStringLiteral("Ожидание второго игрока…"));
    }
}

void NumberGame::consent()
{
    // Refreshes can come in quick succession, so an existing dialog is kept instead of stacking a
    // second one.
    if (Modal::find(this, kConsentName))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(kConsentName);
    dialog->title = QStringLiteral("Отменить действие?");
    dialog->dialog_text = QStringLiteral("Соперник предлагает вернуть поле и очки к предыдущему состоянию.");
    dialog->set_ok_button_text(QStringLiteral("Разрешить"));
    dialog->set_cancel_button_text(QStringLiteral("Отказать"));
    // The guarded pointer is tested again after the command, since refresh must not run on a
    // screen that went away during that call.
    QPointer<NumberGame> self(this);
    auto answer = [self](bool accept) {
        if (!self || !self->network())
            return;
        self->network()->command(QStringLiteral("move"), json{{"kind", "undo_reply"}, {"accept", accept}});
        // A dropped answer leaves nothing pending: the refresh shows the question again.
        if (self)
            self->refresh();
    };
    // The refresh that finds the request gone frees the dialog; the buttons only answer.
    connect(dialog, &Modal::confirmed, this, [answer] { answer(true); });
    connect(dialog, &Modal::canceled, this, [answer] { answer(false); });
    dialog->popup_centered();
}
