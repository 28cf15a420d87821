#pragma once

#include <QObject>

// The system's light or dark mode. On Linux it is the desktop portal's
// appearance setting over D-Bus; on Windows the registry's app-theme value.
// Elsewhere, or when nobody answers, the mode cannot be told.
class SystemTheme : public QObject {
    Q_OBJECT
public:
    enum class Mode { Unknown, Light, Dark };

    explicit SystemTheme(QObject *parent = nullptr);

    // Asks the system; the answer may arrive later through changed().
    void start();
    // Connects to the session bus from any thread, so start() on the main one finds
    // the connection made: connecting waits for the bus's answers.
    static void connect_ahead();
    Mode mode() const { return mode_; }

    // The D-Bus portal's "color-scheme" values: 1 prefers dark, 2 prefers light, 0 no preference.
    static Mode fromPortalValue(int value);

signals:
    void changed();

private slots:
    void portalSettingChanged(const QString &ns, const QString &key, const class QDBusVariant &value);

private:
    void setMode(Mode m);
    void readWindowsRegistry();

    Mode mode_ = Mode::Unknown;
};
