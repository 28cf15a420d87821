#pragma once
// A real program window connected to the hostile server on loopback, and what a
// person would see of it: the texts of its visible labels and buttons.
#include "app/shell/main_window.h"
#include "hostile_server.h"
#include "online/network_client.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QRegularExpression>

#include <functional>

struct HostileWindow {
    HostileServer &server;
    Main m;
    int mark = 0;
    // The mark rides on the open-room list unless that list is what is tested; then on
    // the events data, which a signed-in account receives.
    bool mark_by_events = false;

    explicit HostileWindow(HostileServer &s, const QString &page = QStringLiteral("online")) : server(s)
    {
        m.resize(402, 860);
        m.network_endpoint = server.url();
        m.start({"--test", "--page=" + page});
        m.show();
    }
    bool connect_now()
    {
        if (m.network && !m.network->connected)
            m.network->start();
        return pump([&] { return m.network && m.network->connected; });
    }
    // Bounded: the loop stops by itself however the window behaves.
    bool pump(const std::function<bool()> &done, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (m.network)
                m.network->frame();
        }
        return true;
    }
    // Everything sent so far has reached the window and been handled.
    bool settle()
    {
        ++mark;
        const std::string want = "MARK" + std::to_string(mark);
        if (mark_by_events)
            server.send({{"type", "events_state"}, {"data", {{"mark", want}}}});
        else
            server.send_mark(mark);
        const bool ok = pump([&] {
            if (mark_by_events)
                return m.network->events.value("mark", nlohmann::json()) == want;
            const nlohmann::json &list = m.network->public_rooms;
            return list.is_array() && list.size() == 1 && list[0].value("invite", "") == want;
        });
        // Pages rebuilt on the change show their new children on the next turn.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ok;
    }
    QStringList texts() const
    {
        QStringList out;
        for (QLabel *l : m.findChildren<QLabel *>())
            if (l->isVisibleTo(&m) && !l->text().isEmpty())
                out << l->text();
        for (QAbstractButton *b : m.findChildren<QAbstractButton *>())
            if (b->isVisibleTo(&m) && !b->text().isEmpty())
                out << b->text();
        out.sort();
        return out;
    }
    // Lines a broken value would leave on screen: JSON words and brackets, the
    // numbers a failed conversion gives.
    static QString garbage(const QStringList &lines)
    {
        static const QRegularExpression bad(QStringLiteral(R"(\bnull\b|\bnan\b|\binf\b|-2147483648|[\[\]{}])"),
                                            QRegularExpression::CaseInsensitiveOption);
        for (const QString &line : lines)
            if (bad.match(line).hasMatch())
                return line;
        return {};
    }
    // Paints the page once, as a frame on screen would.
    void paint()
    {
        if (QWidget *page = m.content ? m.content.data() : nullptr)
            page->grab();
        else
            m.grab();
    }
};
