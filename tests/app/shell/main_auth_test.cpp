// The main window's account client: created at start-up, kept across rebuilds, and
// awaited outside preview mode before the first routing.
#include "app/shell/main_window.h"
#include "online/auth_client.h"
#include "online/consent_protocol.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Answers "load" with a fixed token and any other operation with an empty string, keeping nothing
// it is given. The callback runs before run() returns, so the session check needs no real key
// store.
class OneTokenVault : public SessionVault {
public:
    explicit OneTokenVault(QString token) : token_(std::move(token)) {}
    void run(const QString &operation, const QString &, bool, std::function<void(const QString &)> done) override
    {
        done(operation == QLatin1String("load") ? token_ : QString());
    }

private:
    QString token_;
};

TEST(MainAuth, PreviewCreatesTheClientWithoutRestoringAndRebuildsKeepIt)
{
    Main m;
    m.start({"--test"});
    ASSERT_NE(m.auth, nullptr);
    EXPECT_EQ(m.auth->parent(), &m);
    EXPECT_TRUE(m.service_nodes.contains(m.auth));
    EXPECT_FALSE(m.auth->busy);
    EXPECT_FALSE(m.auth->signed_in());
    AuthClient *before = m.auth;
    m._rebuild();
    // Carries out pending deleteLater() calls now; a client the rebuild had scheduled for deletion
    // would otherwise still look alive below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m.auth, before);
    EXPECT_EQ(m.auth->parent(), &m);
}

TEST(MainAuth, ANormalStartRoutesOnceTheStoredSessionIsChecked)
{
    ServerProcess server;
    ASSERT_TRUE(server.running());
    ASSERT_EQ(server.post("/api/auth/code", {{"email", "main@example.ru"}, {"purpose", "register"},
                                              {"consent", Consent::object()}}).status, 200);
    // Registration needs both the code and the challenge id from the letter the server sent for
    // this address.
    const auto [code, challenge] = server.letter("main@example.ru");
    const auto reg = server.post("/api/auth/register", {{"email", "main@example.ru"}, {"password", "main pass"},
                                                         {"consent", Consent::object()},
                                                         {"challengeId", challenge.toStdString()}, {"code", code.toStdString()}});
    ASSERT_EQ(reg.status, 200);

    Main m;
    // The client, its address and its vault are set before start(), which begins the session check
    // and must find them in place.
    m.auth = new AuthClient(&m);
    m.auth->base = server.base();
    m.auth->session_vault = std::make_unique<OneTokenVault>(QString::fromStdString(reg.body["token"]));
    m.start({});
    EXPECT_EQ(m.current_page, "startup");   // while the session is checked
    // Waits by running the event loop, since the server's reply arrives there; 10 seconds is the
    // limit.
    QTRY_COMPARE_WITH_TIMEOUT(m.current_page, QStringLiteral("games"), 10000);
    EXPECT_EQ(m.auth->profile["email"], "main@example.ru");
}

TEST(MainAuth, SignedOutGoesToTheAccountPageOnceThereIsOne)
{
    Main m;
    // The builder draws nothing: its presence under this name is enough to make "account" a page
    // that routing can choose.
    m.page_builders.insert(QStringLiteral("account"), [] {});
    m.start({});
    QTRY_COMPARE_WITH_TIMEOUT(m.current_page, QStringLiteral("account"), 10000);
    EXPECT_FALSE(m.auth->signed_in());
}

} // namespace
