// What the window does with every change of the network client: into the game when a
// room starts, back to the rooms page when it is gone, each room update to the running
// screen, the tic-tac-toe room onto the window's board, and a dialog for each failure.
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "tic/tic_experience.h"

#include <QApplication>
#include <QLineEdit>

using json = nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

namespace {

// Codes are matched exactly, case included, and the texts are UTF-8, so they must be read with
// fromUtf8.
const std::pair<const char *, const char *> ERROR_TEXTS[] = {
    {"RUN-STARTED", "Забег уже начался. Войти могут только его участники."},
    {"HOST-ONLY", "Начать забег может создатель лобби."},
    {"NOT-READY", "Все участники должны быть готовы. Нужно хотя бы два игрока."},
    {"NO-LIVING-PLAYER", "Ждём возвращения живого игрока."},
    {"STALE-CHOICE", "Этот выбор уже завершён."},
    {"ROOM-NOT-FOUND", "Комната не найдена или срок хранения истёк."},
    {"ROOM-FULL", "В комнате нет свободных мест."},
    {"INVALID-INVITE", "Введите две латинские буквы и четыре цифры, например AB1234."},
    {"STALE-STATE", "Состояние игры обновилось. Повторите действие."},
    {"RATE-LIMIT", "Слишком много запросов. Подождите немного."},
    {"LOCAL-STORAGE", "Не удалось сохранить данные подключения на устройстве."},
    {"ALREADY-IN-ROOM", "У вас уже есть комната. Вернитесь в неё или закройте её."},
};

} // namespace

// Walks the table and takes the first match; a code that is not in it gets the general text at the
// end, so a dialog never opens empty.
QString Main::network_error_text(const QString &code)
{
    for (const auto &[c, text] : ERROR_TEXTS)
        if (code == QLatin1String(c))
            return QString::fromUtf8(text);
    return QStringLiteral("Действие не выполнено. Дождитесь подключения и попробуйте снова.");
}

// The cases are tried in order and each one that applies returns: a room being finished, then
// online play, then the rooms page, the catalogue and the detail page. On other pages a change
// only resets the room marks.
void Main::_network_changed()
{
    if (!network)
        return;
    // Both marks are cleared before the room is looked at, so the empty room that follows cannot
    // open the dialog about a lost one.
    if (network->finishing) {
        // This program closes the room itself: its going is no news to the player.
        online_room_held_.clear();
        online_room_lost_ = false;
        if (current_page == QLatin1String("games") || current_page == QLatin1String("online"))
            _rebuild_network_page();
        return;
    }
    const json &room = network->room;
    if (!room.empty())
        online_room_lost_ = false;
    if (current_page == QLatin1String("play") && game_mode == QLatin1String("online")) {
        // Example: a room with id "r1" sets held to "r1". When the room turns empty, held is
        // cleared, lost is set and the dialog opens. At the next change, still empty, lost alone
        // leads here: the screen is refreshed without a second dialog. A new room resets lost
        // above.
        if (room.empty() && (!online_room_held_.isEmpty() || online_room_lost_)) {
            // Gone without this program closing it (the other player closed it, or the
            // server no longer holds it): the player is told once and keeps looking at the
            // last board, its result and the score until they leave.
            if (!online_room_held_.isEmpty()) {
                online_room_held_.clear();
                online_room_lost_ = true;
                _network_error(QStringLiteral("ROOM-NOT-FOUND"));
            }
            if (selected_game == QLatin1String("tic"))
                _update_board();
            else if (GameScreen *screen = hosted_screen())
                screen->update_network();
            return;
        }
        // An empty room gets this far only when none was held or lost on this page, so there is no
        // last board to keep and the rooms page opens instead.
        online_room_held_ = QString::fromStdString(text_or(room, "id"));
        if (room.empty()) {
            _show_page(QStringLiteral("online"));
        } else if (selected_game == QLatin1String("tic")) {
            // The room is copied into tic_round before the board is refreshed; the other way round
            // the refresh would run ahead of the new state.
            _sync_network_board();
            _update_board();
        } else if (GameScreen *screen = hosted_screen()) {
            screen->update_network();
        }
        return;
    }
    if (current_page == QLatin1String("online")) {
        if (!room.empty() && (text_or(room, "status") == "playing" || room_plays_while_waiting(room)))
            _enter_network_game();
        else
            _rebuild_network_page();
        return;
    }
    if (current_page == QLatin1String("games")) {
        _rebuild_network_page();
        return;
    }
    // The lookup may find nothing, hence the null check before the entry is read.
    const GameEntry *game = find_game(selected_game);
    if (current_page == QLatin1String("detail") && game && game->online.detail_follows_room)
        _show_page(QStringLiteral("detail"));
}

// _show_page() takes the old widgets out of content and deletes them later, so the focused cell is
// remembered by its number, not by pointer.
void Main::_rebuild_network_page()
{
    // The invite cell being typed into keeps its focus and caret across the rebuild.
    int cell = -1, caret = 0;
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        edit && edit->objectName().startsWith(QLatin1String("InviteDigit"))) {
        // "InviteDigit" has 11 characters, so "InviteDigit3" gives 3.
        cell = edit->objectName().mid(11).toInt();
        caret = edit->cursorPosition();
    }
    _show_page(current_page);
    if (cell < 0 || !content)
        return;
    // The search finds the new cell, as the old ones no longer have content as an ancestor. The
    // new text may be shorter: caret 1 in an empty cell becomes 0.
    if (auto *edit = content->findChild<QLineEdit *>(QStringLiteral("InviteDigit%1").arg(cell))) {
        edit->setFocus();
        edit->setCursorPosition(std::min(caret, int(edit->text().size())));
    }
}

void Main::_enter_network_game()
{
    if (!network || network->room.empty())
        return;
    const std::string game = text_or(network->room, "game");
    // A game that cannot be played online leaves the page and the selection untouched.
    if (!NetworkProtocol::online_game(game))
        return;
    // Mode and game are set before _show_page(), which reads both: the game to decide whether
    // there is a screen for it, the mode to report the player as present.
    game_mode = QStringLiteral("online");
    selected_game = QString::fromStdString(game);
    if (selected_game == QLatin1String("tic"))
        _sync_network_board();
    _show_page(QStringLiteral("play"));
}

// Turns the room's JSON into the window's own round. Each field is checked and has a default, so
// incomplete data still gives a valid round.
void Main::_sync_network_board()
{
    if (!network || text_or(network->room, "game") != "tic")
        return;
    const json &room = network->room;
    if (tic)
        tic->sync_online(room);
    // Without a state object the lookups below fall to their defaults: nine blank cells, X to
    // move, no outcome, the classic variant.
    const json state = room.contains("state") && room["state"].is_object() ? room["state"] : json::object();
    QStringList board;
    if (state.contains("board") && state["board"].is_array() && state["board"].size() == 9)
        for (const json &c : state["board"]) {
            // Anything but "X" or "O" becomes a blank cell rather than being skipped, so the list
            // keeps its nine places and the indices stay right.
            const std::string v = c.is_string() ? c.get<std::string>() : std::string();
            board << (v == "X" || v == "O" ? QString::fromStdString(v) : QString());
        }
    else
        board = QStringList(9, QString());
    TicQueues order;
    // Cells keep the order they arrive in; numbers outside 0 to 8 are dropped, so 4, 9, 0 becomes
    // 4, 0.
    for (const char *side : {"X", "O"}) {
        QList<int> cells;
        if (state.contains("order") && state["order"].is_object() && state["order"].contains(side) &&
            state["order"][side].is_array())
            for (const json &c : state["order"][side])
                if (const auto cell = NetworkProtocol::integer(c); cell && *cell >= 0 && *cell < 9)
                    cells.append(int(*cell));
        order[QString::fromLatin1(side)] = cells;
    }
    QMap<QString, int> scores;
    for (const char *k : {"X", "O", "draw"})
        scores[QString::fromLatin1(k)] = int(std::clamp<long long>(integer_or(room.value("scores", json::object()), k, 0), 0, 1000000000));
    const std::string outcome = text_or(state, "outcome");
    const QString variant = text_or(state, "variant") == "infinite" ? QStringLiteral("infinite") : QStringLiteral("classic");
    // Turn 1, or none given, means X; any other number means O.
    tic_round.adopt(board, order, integer_or(state, "turn", 1) == 1 ? QStringLiteral("X") : QStringLiteral("O"),
                    outcome == "X" || outcome == "O" || outcome == "draw" ? QString::fromStdString(outcome) : QString(),
                    variant, scores);
    game_variant = variant;
}

// True only in a playing room with at least two members where everyone but this player is online.
// A member without a boolean "online" counts as absent.
bool Main::_opponent_present() const
{
    if (!network || network->room.empty() || text_or(network->room, "status") != "playing")
        return false;
    const json &room = network->room;
    const long long mine = integer_or(room, "yourSeat", 0);
    const json members = room.value("members", json::array());
    for (const json &m : members)
        if (integer_or(m, "seat", 0) != mine && !(m.contains("online") && m["online"].is_boolean() && m["online"].get<bool>()))
            return false;
    // Alone in the room, the loop finds nobody absent, so the count has to decide.
    return members.size() > 1;
}

// A command still pending blocks the move, so a second one is not offered before the first is
// settled.
bool Main::_network_can_move() const
{
    if (!network || !network->connected || !network->pending.empty() || network->room.empty())
        return false;
    const json &room = network->room;
    if (text_or(room, "status") != "playing" || !_opponent_present())
        return false;
    // The defaults differ on purpose: with both fields absent, -1 against 0 is not this player's
    // turn.
    return integer_or(room.value("state", json::object()), "turn", -1) == integer_or(room, "yourSeat", 0);
}

// The first condition that holds gives the text, so the order of the checks is the order of
// importance.
QString Main::_network_status() const
{
    if (!network || !network->connected)
        return network ? network->status : QStringLiteral("Не подключено");
    if (network->room.empty())
        return QStringLiteral("Комната закрыта");
    // Also the answer while the room's status is not "playing", since _opponent_present() is false
    // then.
    if (!_opponent_present())
        return QStringLiteral("Ожидание подключения противника");
    if (!text_or(network->room.value("state", json::object()), "outcome").empty())
        return QStringLiteral("Раунд завершён");
    if (!network->pending.empty())
        return QStringLiteral("Отправка хода…");
    // Connection, room, opponent and pending commands are settled by now, so only the turn is left
    // to decide.
    return _network_can_move() ? QStringLiteral("Ваш ход") : QStringLiteral("Ход противника");
}

void Main::_leave_network_room()
{
    auto *dialog = new Modal(this);
    dialog->title = QStringLiteral("Завершить сетевую игру?");
    dialog->dialog_text = QStringLiteral("Комната закроется для всех игроков. Вернуться в эту партию не получится.");
    dialog->set_ok_button_text(QStringLiteral("Завершить"));
    QPointer<Main> self(this);
    connect(dialog, &Modal::confirmed, dialog, [self, dialog] {
        // The dialog goes first, whether or not the window or its client still exists.
        dialog->dispose();
        if (!self || !self->network)
            return;
        self->network->finish_room();
        self->_show_page(QStringLiteral("games"));
    });
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}

void Main::_network_error(const QString &code)
{
    // A lost room is reported by the routing and by the refused command that found it
    // gone; the player hears of it once.
    const bool lost_room = code == QLatin1String("ROOM-NOT-FOUND");
    // An open notice is recognised by its object name. Only the lost room has one, so notices for
    // other codes are not held back.
    if (lost_room && Modal::find(this, QStringLiteral("RoomNotFound")))
        return;
    auto *notice = new Modal(this);
    if (lost_room)
        notice->setObjectName(QStringLiteral("RoomNotFound"));
    notice->title = QStringLiteral("Игра по сети");
    notice->dialog_text = network_error_text(code);
    notice->confirmation = false;
    connect(notice, &Modal::confirmed, notice, &Modal::dispose);
    connect(notice, &Modal::canceled, notice, &Modal::dispose);
    notice->popup_centered();
}
