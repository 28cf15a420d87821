/*
 * Builds the updates page and keeps it in step with the updater while it is shown. The updater's
 * phase, progress and status text are the only source: follow copies them into the label, bar and
 * button, once at the start and again on each changed signal. A press goes the other way and
 * starts a check, a download or the installer, whose effects come back through the same signal.
 */
#include "app/settings/settings_ui.h"

#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "online/app_updater.h"
#include "online/update_protocol.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These phases must stay in step with the press handler in updates: available offers the download,
// ready the installation, and a phase not named here falls back to checking in both places. While
// downloading, a progress of 0.426 reads as 43%.
QString button_text(const AppUpdater &u)
{
    if (u.phase == QLatin1String("checking"))
        return QStringLiteral("Проверяем…");
    if (u.phase == QLatin1String("downloading"))
        return QStringLiteral("Загрузка · %1%").arg(std::lround(u.progress * 100.0));
    if (u.phase == QLatin1String("available"))
        return QStringLiteral("Скачать обновление");
    if (u.phase == QLatin1String("ready"))
        return QStringLiteral("Установить обновление");
    return QStringLiteral("Проверить обновления");
}

} // namespace

namespace SettingsUI {

void updates(Main *h)
{
    info(h, QStringLiteral("NuFaPlay"), QStringLiteral("Установлена версия ") + UpdateProtocol::app_version());
    QWidget *panel = h->_panel(h->content, h->palette.card);
    panel->setObjectName(QStringLiteral("UpdatesPanel"));
    QLabel *status = h->_label(QString(), 15, false, true);
    status->setObjectName(QStringLiteral("UpdateStatus"));
    status->setWordWrap(true);
    panel->layout()->addWidget(status);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("UpdateProgress"));
    // A thousand steps move the bar more finely than whole percents would: a progress of 0.4256
    // puts it at 426.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }\n"
                                      "QProgressBar::chunk { background: %2; border-radius: 4px; }\n")
                           .arg(cssColor(h->palette.surface), cssColor(h->palette.accent)));
    panel->layout()->addWidget(bar);
    QPointer<AppUpdater> updater(h->updater);
    QPushButton *button = h->_button(QString(), [updater] {
        if (!updater)
            return;
        // Judged at the press: the phase may have moved since the page was drawn.
        if (updater->phase == QLatin1String("available"))
            updater->download();
        else if (updater->phase == QLatin1String("ready"))
            updater->install();
        else
            updater->check();
    }, true);
    button->setObjectName(QStringLiteral("UpdateButton"));
    panel->layout()->addWidget(button);
    QLabel *note = h->_label(QStringLiteral("Кнопка «Установить обновление» закроет приложение и запустит установщик. "
                                            "Сохранения и настройки останутся на устройстве."),
                             13, true);
    note->setWordWrap(true);
    h->content->layout()->addWidget(note);

    QPointer<QLabel> shown_status(status);
    QPointer<QProgressBar> shown_bar(bar);
    QPointer<QPushButton> shown_button(button);
    const auto follow = [updater, shown_status, shown_bar, shown_button] {
        // The widgets may be deleted at different moments while a page is taken down, so each is
        // tested before use.
        if (!updater || !shown_status || !shown_bar || !shown_button)
            return;
        shown_status->setText(updater->status);
        const bool downloading = updater->phase == QLatin1String("downloading");
        shown_bar->setVisible(downloading);
        shown_bar->setValue(int(std::lround(std::clamp(updater->progress, 0.0, 1.0) * 1000.0)));
        // Disabled while checking or downloading, so a press in those phases cannot reach the
        // handler's last branch and start another check.
        shown_button->setEnabled(!downloading && updater->phase != QLatin1String("checking"));
        shown_button->setText(button_text(*updater));
    };
    // Draws the present state at once; the signal reports only later changes.
    follow();
    if (!updater)
        return;
    // The panel is the connection's context: once it is gone the page follows no more.
    QObject::connect(updater, &AppUpdater::changed, panel, follow);
}

} // namespace SettingsUI
