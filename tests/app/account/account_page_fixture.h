#pragma once
// The main window on its account page against the real server on loopback: the
// letters come from the server's test interface, the browser is a recorder, and the
// session vault lives in memory (or fails, for the systems that have none).
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/auth_client.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

class MemoryVault : public SessionVault {
public:
    MemoryVault(QString *slot, const bool *works) : slot_(slot), works_(works) {}
    void run(const QString &operation, const QString &value, bool, std::function<void(const QString &)> done) override
    {
        if (!*works_)
            return done(QString());
        if (operation == QLatin1String("save"))
            *slot_ = value;
        else if (operation == QLatin1String("delete"))
            slot_->clear();
        done(operation == QLatin1String("load") ? *slot_ : QStringLiteral("OK"));
    }

private:
    QString *slot_;
    const bool *works_;
};

class AccountPageTest : public ::testing::Test {
protected:
    explicit AccountPageTest(const QStringList &server_arguments = {}) : server(server_arguments) {}

    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        m.auth = new AuthClient(&m);
        m.auth->base = server.base();
        m.auth->session_vault = std::make_unique<MemoryVault>(&stored, &vault_works);
        m.open_browser = [this](const QString &url) {
            opened << url;
            return browser_works;
        };
        m.resize(420, 860);
        m.start({"--test"});
        show_form(false, false);
    }

    void show_form(bool register_mode, bool reset_mode)
    {
        m.register_mode = register_mode;
        m.reset_mode = reset_mode;
        m._show_page(QStringLiteral("account"));
    }

    template <class T>
    T *find(const char *name)
    {
        return m.content ? m.content->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

    // Runs the event loop until `ready` holds or 15 seconds have passed.
    template <class Ready>
    bool until(Ready ready)
    {
        QElapsedTimer clock;
        clock.start();
        while (!ready()) {
            if (clock.elapsed() > 15000)
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    bool settled()
    {
        return until([this] { return !m.auth->busy; });
    }

    void fill(const QString &email, const QString &password, const QString &repeat = {}, bool consent = false)
    {
        find<QLineEdit>("AuthEmail")->setText(email);
        find<QLineEdit>("AuthPassword")->setText(password);
        if (auto *again = find<QLineEdit>("AuthRepeat"))
            again->setText(repeat);
        if (auto *box = find<QCheckBox>("AuthConsent"))
            box->setChecked(consent);
    }

    void submit()
    {
        find<QPushButton>("AuthSubmit")->click();
        ASSERT_TRUE(settled());
    }

    Modal *dialog(const char *name) { return Modal::find(&m, QString::fromLatin1(name)); }

    // The newest account notice, "" when none is open.
    QString notice()
    {
        QString text;
        for (Modal *d : Modal::group(&m))
            if (d->title == QStringLiteral("Аккаунт NuFa"))
                text = d->dialog_text;
        return text;
    }

    void close_dialogs()
    {
        for (Modal *d : Modal::group(&m))
            d->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types into the open code dialog and confirms; waits for the answer when one was sent.
    void enter_code(const QString &code)
    {
        Modal *d = dialog("AuthCodeDialog");
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit *>(QStringLiteral("AuthCode"))->setText(code);
        d->accept->click();
        ASSERT_TRUE(settled());
    }

    QString code_status()
    {
        Modal *d = dialog("AuthCodeDialog");
        return d ? d->findChild<QLabel *>(QStringLiteral("AuthCodeStatus"))->text() : QString();
    }

    // The account paths the server answered so far, in order.
    QStringList paths()
    {
        QStringList out;
        static const QRegularExpression line(QStringLiteral(" (/api/[a-z/]+) \\d+"));
        for (const QByteArray &row : server.output().split('\n'))
            if (const auto match = line.match(QString::fromUtf8(row)); match.hasMatch())
                out << match.captured(1);
        return out;
    }

    ServerProcess server;
    Main m;
    QString stored;
    bool vault_works = true;
    QStringList opened;
    bool browser_works = true;
};
