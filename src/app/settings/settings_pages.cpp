/*
 * Fills the settings sub-pages other than account and updates, and prepares the engine's licence
 * text for its dialog. A page function appends its parts to h->content from top to bottom, so the
 * order of calls is the order on screen. Controls start from h->settings; their callbacks write a
 * new value there, then apply and save it. Callbacks that need the main window hold it in a
 * QPointer and do nothing once it is gone.
 */
#include "app/settings/settings_ui.h"

#include "app/settings/settings_entries.h"
#include "app/shell/audio_bus.h"
#include "app/shell/main_window.h"
#include "app/shell/window_format.h"
#include "foundation/app_paths.h"
#include "app/ui/modal.h"
#include "app/ui/shell_widgets.h"
#include "online/update_protocol.h"

#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel *note(Main *h, const QString &text, int size)
{
    QLabel *label = h->_label(text, size, true);
    label->setWordWrap(true);
    h->content->layout()->addWidget(label);
    return label;
}

// A card holding one choice row: its value shown, the pop-up under it.
QPushButton *choice_row(Main *h, const QString &name, const QString &title, const QString &icon_id,
                        const QString &value, std::vector<SettingsUI::Choice> entries, int selected,
                        std::function<void(int)> choose)
{
    QWidget *rows = SettingsUI::card(h, h->content);
    QPointer<Main> self(h);
    // The callback is made before the button it opens under exists, so both share this slot, which
    // is filled once row has returned. The inner QPointer does not own the button and turns null
    // with it.
    auto anchor = std::make_shared<QPointer<QPushButton>>();
    QPushButton *button = SettingsUI::row(
        h, rows, title, icon_id,
        [self, anchor, entries, selected, choose] {
            if (self && *anchor)
                SettingsUI::choice(self, *anchor, entries, selected, choose);
        },
        value, QStringLiteral("down"), 68);
    *anchor = button;
    button->setObjectName(name);
    return button;
}

QString read_text(const QString &relative)
{
    QFile file(AppPaths::asset(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Файл лицензии %1 не найден.").arg(relative.section(u'/', -1));
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

namespace SettingsUI {

void privacy(Main *h)
{
    info(h, QStringLiteral("Данные игр"),
         QStringLiteral("Сохранения одиночных игр и статистика хранятся локально. Для сетевой игры сервер хранит "
                        "комнату и её состояние."));
    info(h, QStringLiteral("Общий аккаунт NuFa"),
         QStringLiteral("Аккаунт используется для авторизации. Его наличие пока не переносит локальный игровой "
                        "прогресс на другие устройства."));
    QWidget *rows = card(h, h->content);
    QPointer<Main> self(h);
    row(h, rows, QStringLiteral("Согласие NuFa ID"), QStringLiteral("lock"), [self] {
        if (self)
            self->_show_consent();
    });
    legal(h);
}

void security(Main *h)
{
    info(h, QStringLiteral("Вход в аккаунт"),
         QStringLiteral("Пароль NuFa ID общий для приложений NuFa. После его сброса остальные сеансы аккаунта "
                        "завершаются."));
    QWidget *rows = card(h, h->content);
    QPointer<Main> self(h);
    row(h, rows, QStringLiteral("Сбросить пароль"), QStringLiteral("lock"), [self] {
        if (!self)
            return;
        // The flags are set before the page switch, so that password reset is already chosen and
        // registration off when the account page is built.
        self->settings_auth_return = true;
        self->reset_mode = true;
        self->register_mode = false;
        self->_show_page(QStringLiteral("account"));
    });
    info(h, QStringLiteral("Игра без входа"),
         QStringLiteral("Для восстановления сетевой комнаты используется ключ этого устройства. Удаление данных "
                        "приложения может лишить доступа к комнате."));
}

void general(Main *h)
{
    QWidget *rows = card(h, h->content);
    QPointer<Main> self(h);
    row(h, rows, QStringLiteral("Сбросить настройки"), QStringLiteral("reset"), [self] {
        if (self)
            self->_confirm_reset();
    });
    info(h, QStringLiteral("Сохранения"),
         QStringLiteral("Сброс настроек не удаляет незавершённые игры и статистику. Управлять ими можно на экране "
                        "выбора каждой игры."));
}

void appearance(Main *h)
{
    h->content->layout()->addWidget(h->_label(QStringLiteral("Внешний вид"), 14, false, true));
    QPointer<Main> self(h);
    const int theme = Preferences::intValue(h->settings, "theme");
    static const char *const theme_names[] = {"Как в системе", "Светлая", "Тёмная"};
    const QString system_name = SettingsEntries::updates_offered() ? QStringLiteral("Как в Windows")
                                                                   : QStringLiteral("Как в системе");
    // Clamping keeps the index inside the three names whatever number is stored: 5 shows the dark
    // theme, -1 the system one. The pop-up still gets the stored number as it is.
    choice_row(h, QStringLiteral("ThemeSelector"), QStringLiteral("Тема"), QStringLiteral("palette"),
               QString::fromUtf8(theme_names[std::clamp(theme, 0, 2)]),
               {{0, system_name, QStringLiteral("monitor")},
                {1, QStringLiteral("Светлая"), QStringLiteral("sun")},
                {2, QStringLiteral("Тёмная"), QStringLiteral("moon")}},
               theme, [self](int value) {
                   if (!self)
                       return;
                   // Stored and saved before the rebuild, so that the pages built next start from
                   // the new theme.
                   self->settings["theme"] = value;
                   self->_save_settings();
                   self->_rebuild();
               });
    toggle(h, QStringLiteral("Текстурный фон"), QStringLiteral("Изображение на фоне тёмной темы. Светлая тема не изменится."),
           "textured_background", [self] {
               if (self)
                   self->_update_background();
           });
    // What follows concerns the window format, which is offered on the desktop only; a row meant
    // for every platform has to go above this return.
    if (!WindowFormat::desktop())
        return;
    // Any stored number but 1 counts as 0, the phone format, so a stray 7 still marks an entry of
    // the pop-up and agrees with the row's text.
    const int format = Preferences::intValue(h->settings, "window_format") == 1 ? 1 : 0;
    choice_row(h, QStringLiteral("WindowFormatSelector"), QStringLiteral("Формат окна"), QStringLiteral("monitor"),
               format == 1 ? QStringLiteral("Планшет") : QStringLiteral("Телефон"),
               {{0, QStringLiteral("Телефон"), QStringLiteral("monitor")},
                {1, QStringLiteral("Планшет"), QStringLiteral("monitor")}},
               format, [self](int value) {
                   if (self)
                       self->_set_window_format(value);
               });
    note(h, QStringLiteral("Планшет — больше места для игровых полей и карточек игр. Формат сохраняется после "
                           "закрытия приложения."),
         12);
}

void sound(Main *h)
{
    toggle(h, QStringLiteral("Звуки в играх"), QStringLiteral("Включать звуковые эффекты, когда они доступны."), "sound",
           [h = QPointer<Main>(h)] {
               // The setting says that sounds are on while the bus is told that they are off,
               // hence the negation. toggle has already written the new state when this runs.
               if (h)
                   AudioBus::main().setMuted(!Preferences::boolValue(h->settings, "sound"));
           });
    QWidget *panel = h->_panel(h->content, h->palette.card);
    panel->setObjectName(QStringLiteral("VolumePanel"));
    QWidget *line = h->_row(panel, 12);
    line->layout()->addWidget(h->_label(QStringLiteral("Громкость"), 14));
    h->_spacer(line);
    // Kept as a real and rounded alike for the label and the slider: 49.6 shows as 50% with the
    // handle at 50.
    const double volume = Preferences::realValue(h->settings, "volume");
    QLabel *percent = h->_label(QString::number(std::lround(volume)) + u'%', 13);
    percent->setObjectName(QStringLiteral("VolumeValue"));
    line->layout()->addWidget(percent);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("VolumeSlider"));
    slider->setAccessibleName(QStringLiteral("Громкость"));
    // The range must come before the value: a QSlider starts with a maximum of 99 and would cut a
    // stored 100 down to it.
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    // Set before valueChanged is connected below, so opening the page neither writes nor saves the
    // volume.
    slider->setValue(int(std::lround(volume)));
    slider->setFixedHeight(32);
    slider->setCursor(Qt::PointingHandCursor);
    slider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 6px; border-radius: 3px; background: %1; }\n"
                                         "QSlider::sub-page:horizontal { height: 6px; border-radius: 3px; background: %2; }\n"
                                         "QSlider::handle:horizontal { width: 18px; margin: -7px 0; border-radius: 9px;"
                                         " background: %2; }\n")
                              .arg(cssColor(h->palette.line), cssColor(h->palette.accent)));
    panel->layout()->addWidget(slider);
    QPointer<Main> self(h);
    QPointer<QLabel> shown(percent);
    // Runs for each new whole value, also during a drag, so the label, the loudness and the stored
    // setting move together with the handle.
    QObject::connect(slider, &QSlider::valueChanged, slider, [self, shown](int value) {
        if (!self)
            return;
        // A real, as the preferences keep it: a whole number would be dropped at the next start.
        self->settings["volume"] = double(value);
        if (shown)
            shown->setText(QString::number(value) + u'%');
        AudioBus::main().setVolumeDb(AudioBus::decibelsFor(value));
        self->_save_settings();
    });
}

void performance(Main *h)
{
    QPointer<Main> self(h);
    const int fps = Preferences::intValue(h->settings, "fps");
    choice_row(h, QStringLiteral("FpsSelector"), QStringLiteral("Частота кадров"), QStringLiteral("speed"),
               QString::number(fps) + QStringLiteral(" FPS"),
               {{30, QStringLiteral("30 FPS"), QStringLiteral("speed")},
                {60, QStringLiteral("60 FPS"), QStringLiteral("speed")}},
               fps, [self](int value) {
                   if (!self)
                       return;
                   // apply_frame_cap takes no argument, so the new number has to be in the
                   // settings first. Showing the page again then renews the row, whose text was
                   // fixed when it was built.
                   self->settings["fps"] = value;
                   self->apply_frame_cap();
                   self->_save_settings();
                   self->_show_page(QStringLiteral("settings_performance"));
               });
    info(h, QStringLiteral("Экономия заряда"),
         QStringLiteral("30 FPS снижает нагрузку. При потере фокуса частота кадров автоматически ограничивается."));
}

// Each file is unwrapped by itself and a blank line is set between them, so the end of the first
// licence cannot run into the start of the second.
QString licence_text()
{
    return unwrapped(read_text(QStringLiteral("legal/arasan/LICENSE.txt"))) + QStringLiteral("\n\n") +
           unwrapped(read_text(QStringLiteral("legal/arasan/syzygy-license.txt")));
}

QString engine_name()
{
    // The launcher in engines/ runs Debian's stockfish, and the licence shipped is its own.
    return QStringLiteral("Stockfish");
}

// Goes line by line. Lines of 72, 70 and 20 characters become one paragraph of 164, counting the
// two joining spaces; the short third line closes it, so the next line starts a new one. A list
// item starts its own line, but a long one can be continued by the lines after it.
QString unwrapped(const QString &text)
{
    // Matches digits, a letter or a small roman numeral, then a dot or bracket and white space, as
    // in "(a) ", "12. " or "iv) ". The white space keeps a wrapped line that begins with 2.0 from
    // counting as an item.
    static const QRegularExpression list_item(QStringLiteral("^\\(?([0-9]{1,3}|[a-z]|[ivx]{1,5})[.)]\\s"));
    QStringList out;
    bool open = false;   // the last line out was filled, so the next may go on it
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            // Two blank lines in a row stay two, and a blank line ends the paragraph however long
            // the line before it was.
            out << QString();
            open = false;
            continue;
        }
        // Copyright lines stand alone, as does a line that ends on an address.
        const bool own_line = list_item.match(line).hasMatch() || line.startsWith(QLatin1String("Copyright"));
        if (open && !own_line)
            out.last() += u' ' + line;
        else
            out << line;
        // Measures the line just read, not the paragraph joined so far; otherwise a short closing
        // line would still pull the next one in.
        open = line.size() >= 60 && !line.endsWith(u'>');
    }
    return out.join(u'\n');
}

void about(Main *h)
{
    info(h, QStringLiteral("NuFaPlay"),
         QStringLiteral("Версия ") + UpdateProtocol::app_version() + QStringLiteral("\nБез рекламы и встроенных покупок."));
    QWidget *rows = card(h, h->content);
    QPointer<Main> self(h);
    // The row and its separator come together, so without updates the card starts with the site
    // row and no line above it.
    if (SettingsEntries::updates_offered()) {
        row(h, rows, QStringLiteral("Обновление приложения"), QStringLiteral("reset"), [self] {
            if (self)
                self->_show_page(QStringLiteral("settings_updates"));
        });
        separator(h, rows);
    }
    row(h, rows, QStringLiteral("Сайт приложения"), QStringLiteral("online"), [] { open_url(site_url()); }, QString(),
        QStringLiteral("external"));
    separator(h, rows);
    row(h, rows, engine_name() + QStringLiteral(" · лицензии"), QStringLiteral("document"), [self] {
        // A press while the dialog is open finds it by its object name and does nothing; the name
        // set below must stay the same as this one.
        if (!self || Modal::find(self, QStringLiteral("LicenceDialog")))
            return;
        auto *dialog = new Modal(self);
        dialog->setObjectName(QStringLiteral("LicenceDialog"));
        dialog->title = QStringLiteral("Шахматный движок ") + engine_name();
        dialog->dialog_text = licence_text();
        dialog->confirmation = false;
        dialog->set_ok_button_text(QStringLiteral("Закрыть"));
        QObject::connect(dialog, &Modal::confirmed, dialog, &Modal::dispose);
        QObject::connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
        dialog->popup_centered();
    });
    legal(h);
}

} // namespace SettingsUI
