/*
 * Words a failed save and passes it to the host, on each call or once per flag.
 */
#include "games/kit/save_notice.h"

#include "app/shell/main_window.h"

#include <QWidget>

namespace kit {

QString save_failed_text()
{
    return QStringLiteral("Не удалось сохранить игру. Проверьте свободное место.");
}

void save_failed(Main *host, const QString &message)
{
    if (host)
        host->_save_notice(message);
}

void save_failed_once(Main *host, const QWidget *screen, bool &shown, const QString &message)
{
    if (shown || !host || !screen || !screen->parentWidget())
        return;
    // Set only here, so a suppressed notice leaves the next failure free to speak.
    shown = true;
    host->_save_notice(message);
}

} // namespace kit
