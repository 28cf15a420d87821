/*
 * Sizes and centres the window for the chosen format on desktop systems. apply() fits the format
 * to the primary screen, chooses whether the page window is shown directly or through a
 * ScaledWindow, and places the result. It then centres it again from the event loop.
 */
#include "app/shell/window_format.h"

#include "app/shell/scaled_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace WindowFormat {

bool desktop()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return false;
#else
    return true;
#endif
}

bool displayed()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QSize fitted_size(int format, QSize available)
{
    const QSize desired = format == 1 ? TABLET : PHONE;
    const int roomW = std::max(360, available.width() - 48);
    const int roomH = std::max(640, available.height() - 72);
    // The cap of 1.0 means a format is never enlarged. An 800 by 1000 tablet on 1366 by 768 has
    // 1318 by 696 of room, so the factor is 0.696 and the size 557 by 696.
    const double factor = std::min({1.0, double(roomW) / desired.width(), double(roomH) / desired.height()});
    return {std::max(360, int(std::lround(desired.width() * factor))),
            std::max(640, int(std::lround(desired.height() * factor)))};
}

bool scaled(int format, QSize target)
{
    return format == 1 && target != TABLET;
}

void apply(QWidget *window, int format)
{
    if (!desktop() || !window)
        return;
    if (!displayed())
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize target = fitted_size(format, area.size());
    // A tablet that does not fit is laid out at full size and drawn scaled; the view
    // showing it is then the window that is sized and placed.
    QWidget *shown = window;
    if (scaled(format, target))
        shown = ScaledWindow::attach(window, target, TABLET);
    else
        ScaledWindow::detach(window);
    // A maximized or full-screen window would not keep the size and position set next, so those
    // states are cleared first.
    shown->setWindowState(shown->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    shown->resize(target);
    shown->move(area.topLeft() + QPoint((area.width() - target.width()) / 2, (area.height() - target.height()) / 2));
    QPointer<QWidget> guard(shown);
    // The zero timer waits for the event loop, when the frame's size is more likely to be known.
    // The guard covers a view that a later apply() has detached and freed by then.
    QTimer::singleShot(0, window, [guard, screen] {
        if (guard)
            center_after_resize(guard, screen);
    });
}

void center_after_resize(QWidget *window, QScreen *screen)
{
    if (!window || !screen)
        return;
    // In an area 1920 by 1040, an outer frame of 802 by 1030 lands 559 from the left and 5 from
    // the top.
    const QRect area = screen->availableGeometry();
    const QRect outer = window->frameGeometry();
    // move() places a window by its outer frame, so the title bar is centred too.
    window->move(area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2));
}

} // namespace WindowFormat
