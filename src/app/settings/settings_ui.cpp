/*
 * Chooses which settings page to build and supplies the parts the pages are made of. The main
 * window's page switch runs a builder from register_pages, and build then picks the index, the
 * account page or a sub-page named by its entry. A press on an index row asks the main window for
 * "settings_" plus the entry's id, which leads back into build. The parts add themselves to the
 * layout they are given and read colours and settings from the main window at that moment, so a
 * later change of either needs a new build to show.
 */
#include "app/settings/settings_ui.h"

#include "app/settings/settings_entries.h"
#include "app/settings/settings_switch.h"
#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/icon_art.h"
#include "app/ui/shell_widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void Main::_settings()
{
    SettingsUI::build(this, QStringLiteral("settings"));
}

namespace SettingsUI {

void register_pages(Main *h)
{
    // The builders are kept in h itself, so they can hold it as a plain pointer. The second one
    // reads current_page when it runs, so that must already name the new page.
    h->page_builders.insert(QStringLiteral("settings"), [h] { h->_settings(); });
    h->page_builders.insert(QStringLiteral("settings_*"), [h] { build(h, h->current_page); });
}

void build(Main *h, const QString &page)
{
    if (!h || !h->content)
        return;
    if (page == QLatin1String("settings"))
        return root(h);
    if (page == QLatin1String("settings_account"))
        return account(h);
    const SettingsEntries::Entry *entry = SettingsEntries::for_page(page);
    // An id without an entry still gets a heading, with an empty title, so the way back to the
    // index remains.
    heading(h, entry ? QString::fromUtf8(entry->title) : QString());
    if (!entry)
        return;
    using Builder = void (*)(Main *);
    // The ids must match those in SettingsEntries: the entry with the id sound runs sound(h). An
    // entry whose id is not listed here shows only its heading.
    static const struct {
        const char *id;
        Builder build;
    } pages[] = {{"privacy", privacy},         {"security", security}, {"general", general},
                 {"appearance", appearance},   {"sound", sound},       {"performance", performance},
                 {"updates", updates},         {"about", about}};
    for (const auto &p : pages)
        if (qstrcmp(p.id, entry->id) == 0)
            p.build(h);
}

// Answers the inner column, not the panel, because rows and separators are to be added there.
// Margins and gaps are zero so that a row can fill the card's whole width; each row brings its own
// inset.
QWidget *card(Main *h, QWidget *parent)
{
    BoxStyle style = h->_style(h->palette.card, 10);
    style.margins = QMargins(0, 0, 0, 0);
    auto *panel = new BoxWidget(style);
    panel->setObjectName(QStringLiteral("SettingsCard"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (parent && parent->layout())
        parent->layout()->addWidget(panel);
    QWidget *column = h->_vbox(panel, 0);
    return column;
}

void separator(Main *h, QWidget *parent)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    // The same side inset of 14 as in row, so the line begins and ends level with the row's
    // contents.
    layout->setContentsMargins(14, 0, 14, 0);
    auto *line = new FillWidget(h->palette.line);
    line->setFixedHeight(1);
    layout->addWidget(line);
    holder->setFixedHeight(1);
    if (parent && parent->layout())
        parent->layout()->addWidget(holder);
}

QPushButton *row(Main *h, QWidget *parent, const QString &title, const QString &icon_id,
                 std::function<void()> action, const QString &value, const QString &arrow, int height)
{
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("SettingsRow"));
    button->setMinimumHeight(height);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, only labels laid out inside it, so a screen reader gets
    // the title and value from here.
    button->setAccessibleName(title + u' ' + value);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent;"
                                         " border-radius: 8px; padding: 0px; }\n"
                                         "QPushButton:hover, QPushButton:pressed { background: %1; }\n"
                                         "QPushButton:focus { border: 1px solid %2; }\n")
                              .arg(cssColor(h->palette.selected), cssColor(h->palette.accent)));
    auto *line = new QHBoxLayout(button);
    line->setContentsMargins(14, 0, 14, 0);
    line->setSpacing(12);
    line->addWidget(icon(h, icon_id, 22));
    QLabel *name = h->_label(title, 14);
    name->setObjectName(QStringLiteral("RowTitle"));
    // Without this the label would take the pointer, and a press on the title would not be a plain
    // press on the row.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignored keeps the title's own width out of the layout, so a long title gives way to the
    // value and the arrow instead of widening the page.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(name, 1);
    if (!value.isEmpty()) {
        QLabel *shown = h->_label(value, 12, true);
        shown->setObjectName(QStringLiteral("RowValue"));
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(shown);
    }
    // A style sheet on the button would give its labels the default ink; they keep ours.
    for (QLabel *label : button->findChildren<QLabel *>())
        if (label->objectName() != QLatin1String("SettingsIcon"))
            label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                                     .arg(cssColor(label->palette().color(QPalette::WindowText))));
    if (!arrow.isEmpty()) {
        QLabel *mark = icon(h, arrow, 18);
        // The arrow gets a name other than SettingsIcon, so it is added after the loop above,
        // which would otherwise give it the ink style sheet too.
        mark->setObjectName(QStringLiteral("RowArrow"));
        line->addWidget(mark);
    }
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
            // A copy: the action may rebuild the page this button is on.
            const std::function<void()> run = action;
            run();
        });
    if (parent && parent->layout())
        parent->layout()->addWidget(button);
    return button;
}

void heading(Main *h, const QString &title)
{
    if (auto *layout = qobject_cast<QBoxLayout *>(h->content->layout()))
        layout->setSpacing(12);
    QPointer<Main> self(h);
    h->_page_header(h->content, title, [self] {
        if (self)
            self->_show_page(QStringLiteral("settings"));
    });
    // _page_header has just made this button, so it can only be looked up after that call. Its
    // arrow gets the plain text colour in all three states.
    if (auto *back = h->content->findChild<QPushButton *>(QStringLiteral("PageBack"))) {
        const QPixmap white = h->_icon(QStringLiteral("back"), 22);
        back->setIcon(IconArt::stateIcon(white, h->palette.text, h->palette.text, h->palette.text));
    }
    static_cast<QBoxLayout *>(h->content->layout())->addSpacing(8);
}

void info(Main *h, const QString &title, const QString &description)
{
    QWidget *panel = h->_panel(h->content, h->palette.card);
    panel->setObjectName(QStringLiteral("SettingsInfo"));
    panel->layout()->setSpacing(6);
    panel->layout()->addWidget(h->_label(title, 14, false, true));
    QLabel *text = h->_label(description, 13);
    text->setWordWrap(true);
    panel->layout()->addWidget(text);
}

void toggle(Main *h, const QString &title, const QString &description, const char *key, std::function<void()> apply)
{
    QWidget *panel = h->_panel(h->content, h->palette.card);
    panel->setObjectName(QStringLiteral("SettingsToggle"));
    QWidget *line = h->_row(panel, 12);
    QWidget *text = h->_vbox(line, 4);
    // The text column takes the spare width, which pushes the switch to the right edge.
    static_cast<QHBoxLayout *>(line->layout())->setStretchFactor(text, 1);
    text->layout()->addWidget(h->_label(title, 14));
    if (!description.isEmpty()) {
        QLabel *more = h->_label(description, 12, true);
        more->setWordWrap(true);
        text->layout()->addWidget(more);
    }
    auto *control = new Switch;
    control->accent = h->palette.accent;
    control->setAccessibleName(title);
    // Set before the signal is connected, so building a page neither saves nor applies anything.
    control->setChecked(Preferences::boolValue(h->settings, key));
    line->layout()->addWidget(control);
    QPointer<Main> self(h);
    // A copy of the key: the handler lives longer than this call, and the caller's pointer need
    // not.
    const std::string name = key;
    QObject::connect(control, &Switch::toggled, control, [self, name, apply = std::move(apply)](bool on) {
        if (!self)
            return;
        // Stored before apply runs, since apply may read the setting back, as the sound page does
        // to mute the bus.
        self->settings[name] = on;
        self->_save_settings();
        if (apply)
            apply();
    });
}

void root(Main *h)
{
    if (auto *layout = qobject_cast<QBoxLayout *>(h->content->layout()))
        layout->setSpacing(16);
    h->content->layout()->addWidget(h->_label(QStringLiteral("Настройки"), 24, false, true));

    BoxStyle style = h->_style(h->palette.card, 10, ControlLooks::of(h->palette).field_frame);
    style.margins = QMargins(12, 0, 12, 0);
    auto *search = new BoxWidget(style);
    auto *line = new QHBoxLayout(search);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(10);
    line->addWidget(icon(h, QStringLiteral("search"), 22));
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("SettingsSearch"));
    field->setPlaceholderText(QStringLiteral("Найти настройку"));
    field->setFrame(false);
    field->setFixedHeight(44);
    field->setFont(Fonts::FONT(14));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                             .arg(cssColor(h->palette.text)));
    line->addWidget(field, 1);
    h->content->layout()->addWidget(search);

    QWidget *groups = h->_vbox(h->content, 16);
    groups->setObjectName(QStringLiteral("SettingsGroups"));
    QPointer<Main> self(h);
    QPointer<QWidget> holder(groups);
    // Replaces the groups by those that match the query. Only this list is drawn anew, not the
    // page, so the search field keeps its focus and text while one types.
    const auto fill = [self, holder](const QString &query) {
        if (!self || !holder)
            return;
        QLayout *layout = holder->layout();
        // takeAt hands over the layout item but leaves its widget alive, so both have to go. The
        // widget is hidden and detached at once, so no old group shows beside the new ones, and
        // its deletion waits for the event loop.
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
        const std::vector<SettingsEntries::Group> found =
            SettingsEntries::search(query, SettingsEntries::updates_offered());
        if (found.empty()) {
            QLabel *none = self->_label(QStringLiteral("Ничего не найдено"), 14, true);
            none->setObjectName(QStringLiteral("SettingsNothing"));
            layout->addWidget(none);
            return;
        }
        for (const SettingsEntries::Group &group : found) {
            QWidget *column = self->_vbox(holder, 8);
            column->setObjectName(QStringLiteral("SettingsGroup"));
            column->layout()->addWidget(self->_label(group.name, 13, true));
            QWidget *rows = card(self, column);
            // Lines go between rows only: three entries get two, and the card has none at its top
            // or bottom.
            for (size_t i = 0; i < group.entries.size(); ++i) {
                if (i > 0)
                    separator(self, rows);
                const QString page = QStringLiteral("settings_") + QLatin1String(group.entries[i]->id);
                Main *host = self;
                row(host, rows, QString::fromUtf8(group.entries[i]->title), QString::fromLatin1(group.entries[i]->icon),
                    [self, page] {
                        if (self)
                            self->_show_page(page);
                    });
            }
        }
    };
    // Called by hand for the first list, as a field that starts empty has not emitted textChanged.
    fill(QString());
    // With groups as the context, the connection ends when the list is deleted.
    QObject::connect(field, &QLineEdit::textChanged, groups, fill);
}

} // namespace SettingsUI
