#pragma once

#include <QString>

class Main;
class QWidget;

namespace kit {

// What most game screens say when a save fails; a few games name their own thing.
QString save_failed_text();

// The app-wide notice for a failed save. Screens that decide for themselves when to
// speak (every failure, or once with their own bookkeeping) call this directly.
void save_failed(Main *host, const QString &message = save_failed_text());

// The usual rule: the first failure on a screen is reported, and only while the
// screen is shown, since a notice for a screen already gone would puzzle the player.
// `shown` is the screen's own flag, so a new screen speaks again.
void save_failed_once(Main *host, const QWidget *screen, bool &shown,
                      const QString &message = save_failed_text());

} // namespace kit
