// The tablet format drawn scaled into a window smaller than 800 by 1000: the page keeps
// its tablet layout, text is drawn at the shown size, and a press lands where the
// button is drawn. The last two tests run the program and this test on a 1366×768
// Xvfb screen.
#include "app/shell/main_window.h"
#include "app/shell/scaled_window.h"
#include "app/shell/window_format.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

namespace {

const QSize kScreen(1366, 768);

void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool on_real_screen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QPushButton *row_titled(Main &m, const QString &title)
{
    for (QPushButton *b : m.findChildren<QPushButton *>(QStringLiteral("SettingsRow")))
        if (auto *t = b->findChild<QLabel *>(QStringLiteral("RowTitle")); t && t->text() == title)
            return b;
    return nullptr;
}

// Energy of the differences between neighbouring pixels: blur lowers it.
double edge_energy(const QImage &image, const QRect &area)
{
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            const int here = qGray(g.pixel(x, y));
            const int dx = here - qGray(g.pixel(x + 1, y));
            const int dy = here - qGray(g.pixel(x, y + 1));
            sum += dx * dx + dy * dy;
        }
    return sum / std::max(1, area.width() * area.height());
}

} // namespace

TEST(ScaledWindow, LayoutSizeKeepsTheAspectAndGrowsTheLongerSide)
{
    EXPECT_EQ(ScaledWindow::layout_size({557, 696}, WindowFormat::TABLET), QSize(800, 1000));
    EXPECT_EQ(ScaledWindow::layout_size({525, 656}, WindowFormat::TABLET), QSize(800, 1000));
    // A window wider than the tablet's proportions shows more width, never bars.
    EXPECT_EQ(ScaledWindow::layout_size({700, 656}, WindowFormat::TABLET), QSize(1067, 1000));
    EXPECT_EQ(ScaledWindow::layout_size({400, 656}, WindowFormat::TABLET), QSize(800, 1312));
    EXPECT_DOUBLE_EQ(ScaledWindow::factor({557, 696}, WindowFormat::TABLET), 0.696);
}

TEST(ScaledWindow, ClickLandsWhereTheButtonIsDrawn)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({QStringLiteral("--test"), QStringLiteral("--page=settings")});
    const QSize target = WindowFormat::fitted_size(1, on_real_screen() ? QGuiApplication::primaryScreen()->availableGeometry().size() : kScreen);
    if (on_real_screen()) {
        // The program's own path: the format applied to the real screen.
        EXPECT_EQ(QGuiApplication::primaryScreen()->size(), kScreen);
        WindowFormat::apply(&m, 1);
    } else {
        ScaledWindow::attach(&m, target, WindowFormat::TABLET);
    }
    ScaledWindow *view = ScaledWindow::of(&m);
    ASSERT_TRUE(view);
    EXPECT_EQ(target, QSize(557, 696));
    EXPECT_EQ(view->size(), target);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    flush();
    // Laid out as the tablet: full width, not the compact phone layout.
    EXPECT_EQ(m.size(), QSize(800, 1000));
    EXPECT_FALSE(m.compact);
    EXPECT_FALSE(m.nav_buttons["games"]->text().isEmpty());

    QPushButton *row = row_titled(m, QStringLiteral("Производительность"));
    ASSERT_TRUE(row);
    const QPoint centre = row->mapTo(&m, row->rect().center());
    const QPoint drawn = view->drawn(centre);
    EXPECT_NEAR(drawn.x(), centre.x() * 0.696, 1.0);
    EXPECT_NEAR(drawn.y(), centre.y() * 0.696, 1.0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, drawn);
    flush();
    EXPECT_EQ(m.current_page, QStringLiteral("settings_performance"));

    // Text is drawn at the shown size, not shrunk from a picture: the title's edges stay
    // as sharp as when drawn directly, and sharper than the page resampled.
    QPushButton *back = m.findChild<QPushButton *>(QStringLiteral("PageBack"));
    ASSERT_TRUE(back);
    QLabel *title = nullptr;
    for (QLabel *l : m.content->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Производительность") && l->font().pixelSize() == 24)
            title = l;
    ASSERT_TRUE(title);
    const QRect in_page(title->mapTo(&m, QPoint(0, 0)), title->size());
    const QRect in_view(view->drawn(in_page.topLeft()), view->drawn(in_page.bottomRight()));
    const QImage shown = view->grab().toImage();
    const QImage resampled = m.grab().toImage().scaled(m.size() * 0.696, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp = edge_energy(shown, in_view);
    const double blurred = edge_energy(resampled, in_view);
    std::cout << "title edge energy: scaled view " << sharp << ", resampled page " << blurred << "\n";
    EXPECT_GT(sharp, blurred * 1.15);

    // The phone format takes the page out of the view again.
    if (on_real_screen())
        WindowFormat::apply(&m, 0);
    else
        ScaledWindow::detach(&m);
    flush();
    EXPECT_FALSE(ScaledWindow::of(&m));
    EXPECT_TRUE(m.isWindow());
}

TEST(ScaledWindow, OnA1366x768XvfbScreen)
{
    if (on_real_screen())
        GTEST_SKIP() << "already on the Xvfb screen";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("tablet-1366x768.png"));
    const QStringList screen = {QStringLiteral("-a"), QStringLiteral("-s"),
                                QStringLiteral("-screen 0 1366x768x24 -nolisten tcp")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());

    // The program itself: its capture shows the tablet layout scaled to the fitted window.
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    const QString binary = QStringLiteral(NUFAPLAY_BINARY_DIR "/nufaplay");
    program.start(xvfb, screen + QStringList{binary, QStringLiteral("--test"), QStringLiteral("--window-format=tablet"),
                                              QStringLiteral("--page=settings"), QStringLiteral("--capture=") + picture});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(557, 696));
    capture::write(image, QStringLiteral("tablet-scaled-1366x768"));

    // This test program on the same kind of screen, clicking through the real window system.
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfb, screen + QStringList{QCoreApplication::applicationFilePath(),
                                            QStringLiteral("--gtest_filter=ScaledWindow.ClickLandsWhereTheButtonIsDrawn")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}
