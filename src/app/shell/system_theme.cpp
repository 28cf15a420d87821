/*
 * Reads the system's light or dark preference, keeps it as one mode and announces changes by
 * signal. start() asks for the current value and then follows later ones, by a timer on Windows
 * and by a D-Bus signal on Linux. The registry read, the portal's reply and its signal all end in
 * setMode(), which drops repeats.
 */
#include "app/shell/system_theme.h"

#include <QSettings>
#include <QTimer>

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

namespace {
const char *const kPortalService = "org.freedesktop.portal.Desktop";
const char *const kPortalPath = "/org/freedesktop/portal/desktop";
const char *const kPortalInterface = "org.freedesktop.portal.Settings";
const char *const kAppearance = "org.freedesktop.appearance";
const char *const kScheme = "color-scheme";

// The portal wraps the value in one or two variants depending on its version.
int unwrapInt(QVariant v)
{
    // Peels one wrapper per turn and stops at the first plain value; the limit of three bounds the
    // loop however deep the nesting is.
    for (int depth = 0; depth < 3 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const int n = v.toInt(&ok);
    // A value that does not convert to a number becomes 0, which fromPortalValue() maps to
    // Unknown.
    return ok ? n : 0;
}
} // namespace

SystemTheme::SystemTheme(QObject *parent) : QObject(parent) {}

SystemTheme::Mode SystemTheme::fromPortalValue(int value)
{
    switch (value) {
    case 1: return Mode::Dark;
    case 2: return Mode::Light;
    default: return Mode::Unknown;
    }
}

void SystemTheme::start()
{
#if defined(Q_OS_WIN)
    // Read once now, so the mode is known when start() returns and not only after the first tick.
    readWindowsRegistry();
    // The registry has no change signal that Qt forwards here; a slow poll is enough.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &SystemTheme::readWindowsRegistry);
    poll->start(2000);
#elif defined(Q_OS_LINUX)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the read means a change made while the read is under way is still
    // delivered.
    bus.connect(kPortalService, kPortalPath, kPortalInterface, "SettingChanged", this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, "Read");
    call << QString(kAppearance) << QString(kScheme);
    // Asynchronous: a missing portal must never hold up the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<QVariant> reply = *w;
        // An error, including the 3-second timeout, leaves the mode as it was; the watcher is
        // released either way.
        if (!reply.isError())
            setMode(fromPortalValue(unwrapInt(reply.value())));
        w->deleteLater();
    });
#endif
}

void SystemTheme::connect_ahead()
{
#if defined(Q_OS_LINUX)
    // Qt keeps this connection for the process, so dropping the returned handle does not close it.
    QDBusConnection::sessionBus();
#endif
}

void SystemTheme::portalSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    // The signal also reports unrelated settings, so other namespaces and keys are filtered out.
    if (ns == QLatin1String(kAppearance) && key == QLatin1String(kScheme))
        setMode(fromPortalValue(unwrapInt(value.variant())));
}

void SystemTheme::readWindowsRegistry()
{
    QSettings reg(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                  QSettings::NativeFormat);
    const QVariant v = reg.value(QStringLiteral("AppsUseLightTheme"));
    if (!v.isValid())
        setMode(Mode::Unknown);
    else
        setMode(v.toInt() == 0 ? Mode::Dark : Mode::Light);
}

void SystemTheme::setMode(Mode m)
{
    // The Windows poll arrives here every two seconds; without this check changed() would fire
    // each time.
    if (m == mode_)
        return;
    mode_ = m;
    emit changed();
}
