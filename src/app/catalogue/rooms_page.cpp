// The rooms page "online": the current room with its code, or the lobby where a room of
// the selected game is created, entered by code or picked from the open rooms.
#include "app/shell/main_window.h"
#include "app/catalogue/catalogue.h"
#include "app/ui/box_style.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "online/rooms_page_protocol.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using json = nlohmann::json;

// A catalogue entry with its own options builder decides the whole json. A game that is not in the
// catalogue, or has no builder, gets the variant and the difficulty.
json Main::_network_game_options() const
{
    if (const GameEntry *game = find_game(selected_game); game && game->online.options)
        return game->online.options(*this);
    return {{"variant", game_variant.toStdString()}, {"difficulty", ai_difficulty.toStdString()}};
}

// Chooses one state of the page, and the order of the tests matters: a room that is played while
// waiting goes straight to the game, a room being finished shows only a notice, then comes the
// current room, and last the lobby.
void Main::_online()
{
    QPointer<Main> self(this);
    // The switch waits for the event loop, so this call returns to its caller before the game
    // replaces the page. Nothing is built here in that case.
    if (network && !network->finishing && room_plays_while_waiting(network->room)) {
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->_enter_network_game();
        });
        return;
    }
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        layout->setSpacing(12);
    _page_header(content, QStringLiteral("Игра по сети"), [self] {
        if (self)
            self->_show_page(QStringLiteral("detail"));
    });
    // Without a client the page is just its header. The room and lobby views use network unchecked
    // and rely on this return.
    if (!network)
        return;
    if (network->finishing) {
        _paragraph(QStringLiteral("Завершаем предыдущую комнату…"), content);
        return;
    }
    // Commands go out one at a time: the buttons that send one stay disabled while another is
    // pending or the connection is down.
    const bool can_send = network->connected && network->pending.empty();
    if (!network->room.empty()) {
        _online_room_view(can_send);
        return;
    }
    _online_lobby_view(can_send);
}

// Shows the room held by the client; _online calls it only when that room is not empty.
void Main::_online_room_view(bool can_send)
{
    // A reference into the client's state, good for building the page only. The handlers below
    // capture copies or the window, not this reference.
    const json &room = network->room;
    QPointer<Main> self(this);
    // The room decides the selected game, so the back button leads to that game's page and the
    // lobby shown after leaving lists its rooms.
    selected_game = QString::fromStdString(NetworkProtocol::text_or(room, "game"));
    _paragraph(QStringLiteral("Код комнаты"), content, 13);
    const QString invite = QString::fromStdString(NetworkProtocol::text_or(room, "invite"));
    // The code is itself the button: a click copies it to the clipboard.
    QPushButton *code = _button(invite, [invite] { QApplication::clipboard()->setText(invite); });
    code->setObjectName(QStringLiteral("RoomCode"));
    QFont big = code->font();
    big.setPixelSize(24);
    code->setFont(big);
    code->setMinimumHeight(56);
    add_to(content, code);
    _paragraph(NetworkProtocol::text_or(room, "visibility") == "public" ? QStringLiteral("Открытая комната · видна всем")
                                                                      : QStringLiteral("Приватная комната · вход по коду"),
               content);
    // Any status other than "waiting" counts as a game that can be returned to.
    if (NetworkProtocol::text_or(room, "status") == "waiting") {
        // Missing members count as 0 and a missing capacity as 2, so a waiting room with neither
        // field reads "0 из 2".
        const auto members = room.contains("members") ? room["members"].size() : 0;
        _paragraph(QStringLiteral("Ожидание игроков · %1 из %2")
                       .arg(members)
                       .arg(NetworkProtocol::integer_or(room, "capacity", 2)),
                   content);
    } else {
        add_to(content, _button(QStringLiteral("Вернуться в игру"), [self] {
                   if (self)
                       self->_enter_network_game();
               }, true));
    }
    // Only sends the command. This handler neither clears the room nor changes the page.
    QPushButton *leave = _button(QStringLiteral("Выйти из комнаты"), [self] {
        if (self && self->network)
            self->network->command(QStringLiteral("leave"));
    });
    leave->setObjectName(QStringLiteral("LeaveRoom"));
    leave->setEnabled(can_send);
    add_to(content, leave);
}
