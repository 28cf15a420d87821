// Every page of the phone window, signed in and signed out: nothing on it may reach
// past the window's right edge, where a person could neither read nor press it.
#include "app/catalogue/catalogue.h"
#include "app/events/events_page.h"
#include "app/shell/main_window.h"
#include "online/auth_client.h"
#include "online/network_client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>

namespace {

using json = nlohmann::json;

// Plain event processing does not reliably carry out deleteLater(), so the deferred deletions are
// sent explicitly between two passes. Without that, widgets of the page just left could still be
// found and measured; the second pass handles what the deletions set off.
void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void sign_in(Main &m)
{
    m.auth->token = QStringLiteral("token-1");
    m.auth->profile = {{"userId", "u1"}, {"email", "me@example.ru"}, {"name", "Нюфа"}};
    m.network->account_token = m.auth->token;
    m.network->connected = true;
    m.network->account_authenticated = true;
    // One tournament gives its page a filled row to measure, while the achievements stay empty.
    m.network->events = {{"tournaments", json::array({{{"title", "День шахмат"}, {"status", "active"}, {"score", 7},
                                                       {"rank", 4}}})},
                         {"achievements", json::array()}};
}

// The visible controls of the page that stick out past the window, by name.
QStringList overhanging(Main &m)
{
    QStringList out;
    const int right = m.width();
    for (QWidget *w : m.content->findChildren<QWidget *>()) {
        // Visibility is asked relative to the window, so a control hidden by any parent inside it
        // is skipped, as is one without width.
        if (!w->isVisibleTo(&m) || w->width() <= 0)
            continue;
        const int edge = w->mapTo(&m, QPoint(w->width(), 0)).x();
        // The mapped edge is left plus width, with one pixel of slack: in a window 402 wide an
        // edge at 403 passes and one at 404 is reported.
        if (edge > right + 1)
            out << QStringLiteral("%1 %2 ends at %3").arg(w->metaObject()->className(), w->objectName()).arg(edge);
    }
    return out;
}

} // namespace

TEST(PageWidth, EveryPageFitsThePhoneWindowSignedInAndOut)
{
    struct Page {
        QString id, game, view;
    };
    std::vector<Page> pages = {{"games"}, {"online"}, {"friends"}, {"account"}, {"settings"},
                               {"events", {}, "tournaments"}, {"events", {}, "achievements"}};
    for (const char *id : {"account", "privacy", "security", "general", "appearance", "sound", "performance",
                           "updates", "about"})
        pages.push_back({QStringLiteral("settings_") + id});
    // The detail pages come from the catalogue, so a game added there is measured too.
    for (const GameEntry &g : GAMES())
        pages.push_back({"detail", g.id});
    for (bool signed_in : {false, true}) {
        // Each pass gets a new window, so the signed-out one holds nothing of an account.
        Main m;
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
        flush();
        if (signed_in)
            sign_in(m);
        for (const Page &p : pages) {
            SCOPED_TRACE((signed_in ? "signed in, " : "signed out, ") + (p.id + " " + p.game + p.view).toStdString());
            if (!p.game.isEmpty())
                m.selected_game = p.game;
            // The view is chosen before the page is shown, so the page is built for it.
            if (!p.view.isEmpty() && m.events)
                m.events->view = p.view;
            m._show_page(p.id);
            flush();
            // A page with too large a minimum width could stretch the window, and its controls
            // would then fit the wider edge unnoticed.
            ASSERT_EQ(m.width(), 402);
            EXPECT_EQ(overhanging(m), QStringList());
            // Pictures are saved only when the variable names a folder, and not for the detail
            // pages.
            if (const QString keep = qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR"); !keep.isEmpty() && p.game.isEmpty())
                m.grab().save(QStringLiteral("%1/page-%2%3-%4.png")
                                  .arg(keep, p.id, p.view.isEmpty() ? QString() : QLatin1Char('-') + p.view,
                                       signed_in ? QStringLiteral("in") : QStringLiteral("out")));
        }
    }
}
