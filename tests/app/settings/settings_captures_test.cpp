// Pictures of every settings page, a search and the choice pop-up at the phone and the
// tablet size in both themes, written when NUFAPLAY_CAPTURE_DIR names a folder.
#include "app/shell/main_window.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Renders the listed settings pages, two searches and two choice pop-ups to images, 14 pictures
// for each of the four pairs of size and theme. Each picture comes from a fresh window, so no
// search or open pop-up carries over to the next. Nothing is compared with a reference; the test
// checks that an image was grabbed and hands it to the capture helper.
TEST(SettingsCaptures, EveryPageAtBothSizesInBothThemes)
{
    if (!capture::on())
        GTEST_SKIP() << capture::ask;
    const QStringList pages = {"settings", "settings_account", "settings_privacy", "settings_security",
                               "settings_general", "settings_appearance", "settings_sound",
                               "settings_performance", "settings_updates", "settings_about"};
    for (const QSize size : {QSize(402, 860), QSize(800, 1000)}) {
        for (const char *theme : {"--dark", "--light"}) {
            // Adding 2 skips the dashes of the argument: "--dark" at 402 by 860 gives
            // "-402x860-dark".
            const QString suffix = QStringLiteral("-%1x%2-%3").arg(size.width()).arg(size.height()).arg(theme + 2);
            // An empty then means that the page is taken as it opens. A failed ASSERT returns from
            // this lambda alone, so the remaining pictures are still attempted.
            const auto shoot = [&](const QString &page, const std::function<void(Main &)> &then, const QString &name) {
                Main m;
                m.resize(size);
                m.show();
                m.start({QStringLiteral("--test"), QStringLiteral("--page=") + page, QString::fromLatin1(theme)});
                QApplication::processEvents();
                if (then)
                    then(m);
                // Lets the event loop run for a moment, so that what then() changed can be laid
                // out before the grab.
                QTest::qWait(30);
                const QImage image = m.grab().toImage();
                ASSERT_FALSE(image.isNull());
                capture::write(image, name + suffix);
            };
            for (const QString &page : pages)
                shoot(page, {}, page);
            shoot("settings", [](Main &m) { m.findChild<QLineEdit *>("SettingsSearch")->setText("звук"); },
                  "settings-search");
            shoot("settings", [](Main &m) { m.findChild<QLineEdit *>("SettingsSearch")->setText("квантовый"); },
                  "settings-search-nothing");
            shoot("settings_appearance", [](Main &m) { QTest::mouseClick(m.findChild<QPushButton *>("ThemeSelector"), Qt::LeftButton); },
                  "settings-choice-theme");
            shoot("settings_appearance",
                  [](Main &m) { QTest::mouseClick(m.findChild<QPushButton *>("WindowFormatSelector"), Qt::LeftButton); },
                  "settings-choice-format");
        }
    }
}
