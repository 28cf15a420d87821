#include "app/ui/table_toolkit.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"
#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {

// What both forms of the stable look do besides the rules.
void finish_stable(const Main *host, QPushButton *button, bool icon)
{
    const ControlLooks &theme = ControlLooks::of(host->palette);
    const ButtonLooks &looks = icon ? theme.icon : theme.text;
    button->setProperty("stable_icon_look", icon);
    // The icon follows the same inks as the text.
    const QPixmap white = button->property("white_icon").value<QPixmap>();
    if (!white.isNull())
        button->setIcon(IconArt::stateIcon(white, looks.normal.ink, looks.hover.ink, looks.disabled.ink));
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
}

} // namespace

QString TableToolkit::stable_rules(const Palette &palette, bool icon, const QString &selector, bool checkable)
{
    return stable_rules(palette, icon, QStringList{selector}, checkable ? selector : QString());
}

QString TableToolkit::stable_rules(const Palette &palette, bool icon, const QStringList &selectors,
                                   const QString &checkable)
{
    // The looks of the page's theme: on a light page the tiles take the light
    // palette's fills and inks, so live and disabled controls stay readable.
    const ControlLooks &theme = ControlLooks::of(palette);
    const ButtonLooks &looks = icon ? theme.icon : theme.text;
    const struct {
        const char *state;
        const StateLook &look;
    } states[] = {{"", looks.normal}, {":hover", looks.hover}, {":pressed", looks.pressed},
                  {":disabled", looks.disabled}};
    const auto tile = [&looks](const StateLook &look) {
        BoxStyle box;
        box.fill = look.fill;
        box.radius = looks.radius;
        box.border = look.border;
        box.margins = QMargins(0, 6, 0, 6);
        return box.declarations();
    };
    const auto in_state = [&selectors](const char *state) {
        QStringList each;
        for (const QString &selector : selectors)
            each << selector + QLatin1String(state);
        return each.join(QStringLiteral(", "));
    };
    QString css;
    for (const auto &s : states)
        css += QStringLiteral("%1 { %2 color: %3; }\n").arg(in_state(s.state), tile(s.look), cssColor(s.look.ink));
    if (!checkable.isEmpty())
        // A switched-on toggle keeps the pressed look, so on and off differ at a glance.
        css += QStringLiteral("%1:checked { %2 color: %3; }\n")
                   .arg(checkable, tile(theme.toggle_on), cssColor(theme.toggle_on.ink));
    // Only the outline: the fill of the state the button is in (normal, hover,
    // pressed) cascades from its own rule, so a focused button keeps its tile.
    css += QStringLiteral("%1 { border: 1px solid %2; color: %3; }\n")
               .arg(in_state(":focus"), cssColor(looks.focus.border), cssColor(looks.focus.ink));
    return css;
}

namespace {

QString stable_look_name(bool icon, bool checkable)
{
    return QStringLiteral("stable_%1%2").arg(QLatin1String(icon ? "icon" : "text"), QLatin1String(checkable ? "_check" : ""));
}

// The window's rules lose to any sheet of a container between the window and the
// button (a dialog's card, a scroll area's), whatever they select, where a button's
// own sheet wins. A button that comes to stand in such a container takes its look
// as its own sheet, as every button once had.
class StableLookGuard : public QObject {
public:
    static StableLookGuard *instance()
    {
        static StableLookGuard *guard = new StableLookGuard;
        return guard;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::ParentChange && type != QEvent::StyleChange)
            return false;
        auto *button = static_cast<QPushButton *>(watched);
        if (!button->styleSheet().isEmpty() || !button->property("look").toString().startsWith(QLatin1String("stable_"))) {
            button->removeEventFilter(this);
            return false;
        }
        for (QWidget *up = button->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
            if (!up->styleSheet().isEmpty()) {
                button->removeEventFilter(this);
                button->setProperty("look", QVariant());
                button->setStyleSheet(button->property("stable_own_sheet").toString());
                break;
            }
        return false;
    }
};

} // namespace

QString TableToolkit::stable_looks(const Palette &palette)
{
    // A look and its toggle share every rule but the switched-on one: written once for
    // both, each button meeting its rules in the order its own sheet would have them.
    // The window's sheet is parsed at every start.
    QString css;
    for (const bool icon : {true, false}) {
        const QString plain = QStringLiteral("QPushButton[look=\"%1\"]").arg(stable_look_name(icon, false));
        const QString toggle = QStringLiteral("QPushButton[look=\"%1\"]").arg(stable_look_name(icon, true));
        css += stable_rules(palette, icon, QStringList{plain, toggle}, toggle);
    }
    return css;
}

void TableToolkit::_stable_button(QPushButton *button, bool icon) const
{
    if (!button || !host)
        return;
    if (!button->styleSheet().isEmpty()) {
        button->setStyleSheet(stable_rules(host->palette, icon, QStringLiteral("QPushButton"), button->isCheckable()));
    } else {
        const QString look = stable_look_name(icon, button->isCheckable());
        button->setProperty("stable_own_sheet",
                            stable_rules(host->palette, icon, QStringLiteral("QPushButton"), button->isCheckable()));
        button->installEventFilter(StableLookGuard::instance());
        if (button->property("look").toString() != look) {
            button->setProperty("look", look);
            // A button already drawn takes the new look's rules now; a new one
            // takes them when it is first shown.
            if (button->testAttribute(Qt::WA_WState_Polished)) {
                button->style()->unpolish(button);
                button->style()->polish(button);
                button->update();
            }
        }
    }
    finish_stable(host, button, icon);
}

void TableToolkit::_stable_icon_look(QPushButton *button) const
{
    if (!button || !host)
        return;
    button->setProperty("look", stable_look_name(true, false));
    finish_stable(host, button, true);
}

QString TableToolkit::_own_sheet(QPushButton *button) const
{
    if (!button || !host)
        return {};
    const QString look = button->property("look").toString();
    if (!button->styleSheet().isEmpty() || !look.startsWith(QLatin1String("stable_")))
        return button->styleSheet();
    button->setProperty("look", QVariant());
    return stable_rules(host->palette, look.startsWith(QLatin1String("stable_icon")), QStringLiteral("QPushButton"),
                        look.endsWith(QLatin1String("_check")));
}

QPushButton *TableToolkit::_icon_button(const QString &icon, std::function<void()> callback, const QString &label) const
{
    if (!host)
        return nullptr;
    QPushButton *button = host->_button(QString(), std::move(callback));
    const QPixmap white = Icons::texture(icon);
    button->setProperty("white_icon", white);
    button->setIconSize(QSize(22, 22));
    button->setProperty("action_name", label);
    button->setAccessibleName(label);
    _stable_button(button, true);
    return button;
}

void TableToolkit::_style_new_game_button(QPushButton *button) const
{
    if (!button)
        return;
    button->setFont(Fonts::FONT(13));
    button->setMinimumSize(100, 40);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // The toolkit's own styles with wider side margins.
    QString css = _own_sheet(button);
    css.replace(QStringLiteral("padding: 6px 0px 6px 0px;"), QStringLiteral("padding: 6px 10px 6px 10px;"));
    button->setStyleSheet(css);
}

QBoxLayout *TableToolkit::_game_header_row(QWidget *page) const
{
    QPointer<Main> h(host);
    QWidget *header = host->_game_header(page, [h] {
        if (h)
            h->_confirm_leave_game(QStringLiteral("detail"));
    });
    return static_cast<QBoxLayout *>(header->layout());
}

void TableToolkit::_header_icons(QBoxLayout *row, std::initializer_list<QPushButton *> buttons) const
{
    for (QPushButton *b : buttons) {
        b->setFixedSize(40, 40);
        row->addWidget(b, 0, Qt::AlignVCenter);
    }
}

QPushButton *TableToolkit::_new_game_button(const QString &name, std::function<void()> callback) const
{
    QPushButton *next = host->_button(QStringLiteral("Новая игра"), std::move(callback));
    next->setObjectName(name);
    _stable_button(next, true);
    _style_new_game_button(next);
    return next;
}

InfoPanel TableToolkit::_info_panel(const QString &name, const QString &status_name, const QString &detail_name,
                                    int status_size, bool wrap_detail) const
{
    // The panel keeps its own inks: it is dark in the light theme too.
    const DialogInks &inks = DialogInks::fixed();
    const QColor ink = inks.title;
    const QColor muted = inks.panel_muted;
    BoxStyle look = host->_style(inks.panel_fill, 12, inks.panel_border);
    look.margins = QMargins(14, 10, 14, 10);
    InfoPanel panel;
    panel.box = new BoxWidget(look);
    panel.box->setObjectName(name);
    auto *lines = new QVBoxLayout(panel.box);
    lines->setContentsMargins(look.margins);
    lines->setSpacing(2);
    panel.status = host->_label(QString(), status_size, false, true);
    panel.status->setObjectName(status_name);
    set_ink(panel.status, ink);
    panel.detail = host->_label(QString(), 12, true);
    panel.detail->setObjectName(detail_name);
    if (wrap_detail)
        panel.detail->setWordWrap(true);
    set_ink(panel.detail, muted);
    lines->addWidget(panel.status);
    lines->addWidget(panel.detail);
    return panel;
}
