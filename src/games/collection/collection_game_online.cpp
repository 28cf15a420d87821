// The collection screen in an online room: the room's state mirrored in, the local
// player's moves sent out as commands, and the texts of a shared round.
#include "games/collection/collection_game.h"

#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "games/collection/collection_board.h"
#include "games/collection/collection_mirror.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "games/kit/online_link.h"

#include <QLabel>

using nlohmann::json;
using NetworkProtocol::integer_or;

// Takes over the room as last received, and does nothing for a room of another game. A room that
// fails the mirror's checks leaves the old state in place, with a warning unless the room is
// empty.
void CollectionGame::update_network()
{
    if (!online() || !host || !host->network)
        return;
    const json &room = host->network->room;
    if (NetworkProtocol::text_or(room, "game") != kind.toStdString())
        return;
    if (const std::optional<json> next = CollectionMirror::mirror(room, kind.toStdString())) {
        const long long revision = integer_or(room, "revision", -1);
        // With a new revision the hand may have changed, and a selection by index could point at
        // another card. The same revision arriving again keeps the player's selection and notice.
        if (revision != online_revision) {
            selection = json::array();
            notice.clear();
            online_revision = revision;
        }
        puzzle_id = QString::fromStdString(NetworkProtocol::text_or(room, "id")) + QLatin1Char(':') +
                    QString::number(integer_or(room, "round", 0));
        state = *next;
    } else if (!room.empty()) {
        qWarning("collection: a room state of %s that is not a sound round was ignored", qUtf8Printable(kind));
    }
    // The connection and the pending command change the texts even when the state does not.
    refresh();
}

bool CollectionGame::online_can_act() const
{
    if (!online() || !host || !host->network || !state.is_object() || over())
        return false;
    const NetworkClient &network = *host->network;
    // The fallback of -1 keeps a state without a usable turn from passing as the local player's,
    // which is 0.
    return kit::may_send(&network) && host->_opponent_present() &&
           JsonFields::int_or(state, "turn", -64, 64, -1) == 0;
}

int CollectionGame::own_seat() const
{
    if (!online() || !host || !host->network)
        return 1;
    // Seats in the room count from 1, unlike the turns in `state`, which count from 0.
    return int(std::clamp<long long>(integer_or(host->network->room, "yourSeat", 1), 1, 4));
}

void CollectionGame::send_move(const json &payload)
{
    // A command changes nothing here: the room's answer comes back through update_network.
    if (host && host->network)
        host->network->command(QStringLiteral("move"), payload);
}

void CollectionGame::online_texts(QString &line, QString &text) const
{
    const NetworkClient *network = host ? host->network : nullptr;
    const json room = network ? network->room : json::object();
    const int players = state.is_object() && state.contains("hands") ? int(state["hands"].size()) : 0;
    // The first condition that holds supplies the text, from the lost connection down to the
    // finished round; when none does, the caller's text stays.
    if (!network || !network->connected)
        text = QStringLiteral("Восстанавливаем связь…");
    else if (!host->_opponent_present())
        text = QStringLiteral("Ожидание подключения игроков");
    else if (!network->pending.empty())
        text = QStringLiteral("Отправка хода…");
    else if (over())
        text = QStringLiteral("Готовы к новому раунду: %1 из %2")
                   .arg(room.contains("ready") && room["ready"].is_array() ? int(room["ready"].size()) : 0)
                   .arg(players);
    if (!state.is_object() || players == 0)
        return;
    const int turn = JsonFields::int_or(state, "turn", -64, 64, 0);
    const bool durak = kind == QLatin1String("durak");
    if (!over()) {
        // Turns the local count back into the room's seat: with own seat 3 of 4 players and turn
        // 2, (2 + 3 - 1) % 4 + 1 gives player 1.
        if (turn != 0)
            line = QStringLiteral("Ход игрока %1").arg((turn + own_seat() - 1) % players + 1);
        return;
    }
    const std::string outcome = JsonFields::string_or(state, "outcome");
    const auto seat_of = [this](const char *key) { return JsonFields::int_or(state, key, 1, 64, 1); };
    // The outcome is the local player's: O is a loss, X a win. In durak it is the loser who gets
    // named, and cases not listed keep the line the caller set.
    if (outcome == "O")
        line = durak ? QStringLiteral("Вы остались с картами")
                     : QStringLiteral("Победил игрок %1").arg(seat_of("winner_seat"));
    else if (outcome == "X" && durak)
        line = QStringLiteral("Без карт · проиграл игрок %1").arg(seat_of("loser_seat"));
}
