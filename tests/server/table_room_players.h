#pragma once
// Two whole programs (windows in preview mode, each with its own network client and
// device key) against the real server on loopback: they meet in a room by its code and
// play through their table screens, as people would, by pressing cells and buttons.
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/network_client.h"
#include "server_process.h"
#include "table/table_board.h"
#include "table/table_game.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include <functional>
#include <vector>

struct RoomPlayer {
    Main m;
    QStringList refusals;   // every code the client reported, for the failure messages
    QElapsedTimer since_command;

    // `options` are further command-line options (theme, window format), `size` the window's.
    explicit RoomPlayer(quint16 port, const QStringList &options = {}, QSize size = QSize(402, 860))
    {
        m.resize(size);
        m.show();
        m.start(QStringList{"--test", "--page=games"} + options);
        QObject::connect(m.network, &NetworkClient::failed, &m, [this](const QString &code) { refusals << code; });
        m.network->endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        m.network->start();
    }
    TableGame *game() { return m.findChild<TableGame *>(QStringLiteral("TableGame")); }
    const nlohmann::json &room() const { return m.network->room; }
    long long revision() const { return room().value("revision", -1LL); }
    nlohmann::json state()
    {
        TableGame *g = game();
        return g ? g->state : nlohmann::json::object();
    }
    QPushButton *button(const char *name) { return m.findChild<QPushButton *>(QString::fromLatin1(name)); }
    Modal *dialog(const char *name) { return Modal::find(&m, QString::fromLatin1(name)); }
};

struct RoomTable {
    ServerProcess server;
    std::unique_ptr<RoomPlayer> a, b;

    explicit RoomTable(const QStringList &options = {}, QSize size = QSize(402, 860))
    {
        if (!server.running())
            return;
        a = std::make_unique<RoomPlayer>(server.port(), options, size);
        b = std::make_unique<RoomPlayer>(server.port(), options, size);
    }

    // Runs both windows until `done` holds; false after `ms`.
    bool pump(const std::function<bool()> &done, int ms = 20000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            for (RoomPlayer *p : {a.get(), b.get()}) {
                p->m.network->frame();
                // The screens' move animations end at once, so the next move can be made.
                if (TableGame *g = p->game(); g && g->board_view && g->board_view->animating())
                    g->board_view->advance(10);
            }
            QThread::msleep(2);
        }
        return true;
    }
    bool level() { return a->revision() > 0 && a->revision() == b->revision(); }

    // Creates the room of the selected game on `a` and joins it on `b`; both screens open.
    bool meet(const QString &game)
    {
        for (RoomPlayer *p : {a.get(), b.get()}) {
            p->m.selected_game = game;
            p->m._show_page(QStringLiteral("online"));
        }
        if (!pump([&] { return a->m.network->connected && b->m.network->connected; }))
            return false;
        a->m.network->command(QStringLiteral("create"), {{"game", game.toStdString()},
                                                         {"visibility", "private"},
                                                         {"options", a->m._network_game_options()}});
        if (!pump([&] { return a->m.network->pending.empty() && !a->room().empty(); }))
            return false;
        b->m.network->command(QStringLiteral("join"), {{"invite", a->room().value("invite", "")}});
        return pump([&] {
            return a->game() && b->game() && !a->state().empty() && !b->state().empty() && level();
        });
    }

    // Both windows on the rooms page with tic-tac-toe of `variant`; a makes the room, b
    // joins, and both show the board with the other present.
    bool meet_tic(const char *variant)
    {
        for (RoomPlayer *p : {a.get(), b.get()}) {
            p->m.selected_game = QStringLiteral("tic");
            p->m.game_variant = QString::fromLatin1(variant);
            p->m._show_page(QStringLiteral("online"));
        }
        if (!pump([&] { return a->m.network->connected && b->m.network->connected; }))
            return false;
        a->m.network->command(QStringLiteral("create"), {{"game", "tic"},
                                                         {"visibility", "private"},
                                                         {"options", a->m._network_game_options()}});
        if (!pump([&] { return a->m.network->pending.empty() && !a->room().empty(); }))
            return false;
        b->m.network->command(QStringLiteral("join"), {{"invite", a->room().value("invite", "")}});
        return pump([&] {
            return a->m.current_page == QLatin1String("play") && b->m.current_page == QLatin1String("play") &&
                   a->m.tic_round.has_board() && b->m.tic_round.has_board() && level() &&
                   a->m._opponent_present() && b->m._opponent_present();
        });
    }
    // Presses `cells` on the boards in turn, a (X) first unless `o_opens`; false at the
    // first press that did not go through.
    bool play_tic(const std::vector<int> &cells, bool o_opens = false)
    {
        bool x = !o_opens;
        for (int cell : cells) {
            RoomPlayer &who = x ? *a : *b;
            if (!act(who, [&who, cell] { who.m._move(cell); }))
                return false;
            x = !x;
        }
        return true;
    }

    // Lets `who` act (press a cell, a button) and waits until the server's answer and the
    // room it changed have reached both windows; false when nothing went out or it was
    // refused. The server takes at most ten commands a second from a connection.
    bool act(RoomPlayer &who, const std::function<void()> &press)
    {
        if (who.since_command.isValid() && who.since_command.elapsed() < 120)
            QThread::msleep(120 - who.since_command.elapsed());
        const long long before = a->revision();
        const qsizetype refused = who.refusals.size();
        press();
        if (who.m.network->pending.empty())
            return false;
        who.since_command.start();
        pump([&] {
            return who.m.network->pending.empty()
                   && (who.refusals.size() > refused || (a->revision() > before && level()));
        });
        return who.refusals.size() == refused && a->revision() > before && level();
    }
    // Presses the cells of a move on `who`'s screen.
    static std::function<void()> cells(RoomPlayer &who, const nlohmann::json &path)
    {
        return [&who, path] {
            for (const nlohmann::json &c : path)
                who.game()->_cell(c.get<int>());
        };
    }
};
