/*
 * Builds the shared pieces of a game's detail page by calling the main window's own helpers and
 * filling in texts, names and callbacks. Callbacks that may run later hold the window through a
 * QPointer and do nothing once it is gone.
 */
#include "games/kit/detail_parts.h"

#include "app/shell/main_window.h"
#include "app/ui/box_style.h"
#include "app/ui/confirm_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace kit {

void detail_header(Main *host, const QString &title)
{
    // Spacing is changed only if the content has a box layout; for another kind the cast gives
    // null.
    if (auto *layout = qobject_cast<QBoxLayout *>(host->content->layout()))
        layout->setSpacing(12);
    QPointer<Main> guard(host);
    host->_page_header(host->content, title, [guard] {
        if (guard)
            guard->_show_page(QStringLiteral("games"));
    });
}

void level_tabs(Main *host, const QStringList &levels, int current, const char *settings_key, int first_value)
{
    QPointer<Main> guard(host);
    // The callback outlives this call, so it keeps its own copy of the key.
    const std::string key(settings_key);
    Main::tabs(host, host->content, levels, current, [guard, key, first_value](int index) {
        if (!guard)
            return;
        // With first_value 1, the third tab has index 2 and stores 3.
        guard->settings[key] = first_value + index;
        guard->_save_settings();
    });
}

void new_game_card(Main *host, const QString &description)
{
    host->_mode_card(host->content, QStringLiteral("Новая игра"), description, QStringLiteral("user"),
                     QStringLiteral("solo"), true);
}

QWidget *saved_section(Main *host, const QString &name, bool set_apart)
{
    QWidget *box = host->_section(name);
    // The label goes into the heading's layout, which is the section's own unless it is set apart.
    QWidget *heading = set_apart ? host->_section_heading(box) : box;
    heading->layout()->addWidget(host->_label(QStringLiteral("Незавершённые игры"), 16, false, true));
    return box;
}

std::function<void()> delete_saved(Main *host, const QString &id, const QString &question,
                                   std::function<bool(Main *, const std::string &)> erase)
{
    QPointer<Main> guard(host);
    return [guard, id, question, erase] {
        if (!guard)
            return;
        ConfirmDialog::ask(guard, QStringLiteral("Удалить игру?"), question, QStringLiteral("Удалить"),
                           [guard, id, erase] {
                               // The window is checked again because it may have closed while the
                               // question was open. If `erase` returns false, the page is not
                               // reloaded.
                               if (guard && erase(guard, id.toStdString()))
                                   guard->_show_page(QStringLiteral("detail"));
                           });
    };
}

QWidget *stats_section(Main *host, const QString &name, const QString &reset_note, std::function<bool(Main *)> reset,
                       ResetLook look)
{
    QWidget *box = host->_section(name);
    // `reset` is moved into the heading, so it must not be used after this line.
    QPushButton *button = host->_stats_heading(box, name + QStringLiteral("Reset"), reset_note, std::move(reset));
    // The default look keeps the styling the button came with.
    if (look == ResetLook::Link)
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 0 6px; }")
                                  .arg(cssColor(host->palette.accent)));
    return box;
}

} // namespace kit
