#include "app/ui/table_toolkit.h"

#include "app/shell/fonts.h"
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"
#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QColor rgbaF(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

struct StateLook {
    const char *state;  // style-sheet pseudo state
    QColor textFill, textBorder;
    QColor iconFill, iconBorder;
};

// The toolbar looks are fixed: they do not follow the light or dark theme.
const StateLook kLooks[] = {
    {"", QColor(0x243e4b), Qt::transparent, rgbaF(0.09, 0.17, 0.21, 0.16), rgbaF(0.44, 0.62, 0.70, 0.38)},
    {":hover", QColor(0x315967), QColor(0x00d9f5), rgbaF(0.10, 0.35, 0.42, 0.30), rgbaF(0.32, 0.78, 0.87, 0.75)},
    {":pressed", QColor(0x315967), QColor(0x00d9f5), rgbaF(0.03, 0.42, 0.49, 0.38), QColor(0x00d9f5)},
    {":disabled", QColor(0x243e4b), Qt::transparent, Qt::transparent, rgbaF(0.44, 0.62, 0.70, 0.15)},
    // Focus adds only its outline; its fill columns are not used.
    {":focus", Qt::transparent, QColor(0x00d9f5), Qt::transparent, rgbaF(0.00, 0.85, 0.96, 0.80)},
};

const QColor kInk(0xf4f8fc);
const QColor kDisabledInk(0x718693);

} // namespace

void TableToolkit::_stable_button(QPushButton *button, bool icon) const
{
    if (!button || !host)
        return;
    QString css;
    for (const StateLook &look : kLooks) {
        const QColor ink = qstrcmp(look.state, ":disabled") == 0 ? kDisabledInk : kInk;
        if (qstrcmp(look.state, ":focus") == 0) {
            // Only the outline: the fill of the state the button is in (normal, hover,
            // pressed) cascades from its own rule, so a focused button keeps its tile.
            css += QStringLiteral("QPushButton:focus { border: 1px solid %1; color: %2; }\n")
                       .arg(cssColor(icon ? look.iconBorder : look.textBorder), cssColor(ink));
            continue;
        }
        BoxStyle box = host->_style(icon ? look.iconFill : look.textFill, icon ? 12 : 8,
                                    icon ? look.iconBorder : look.textBorder);
        box.margins = QMargins(0, 6, 0, 6);
        css += QStringLiteral("QPushButton%1 { %2 color: %3; }\n")
                   .arg(QLatin1String(look.state), box.declarations(), cssColor(ink));
    }
    button->setStyleSheet(css);
    button->setProperty("stable_icon_look", icon);
    // The icon follows the same inks as the text.
    const QPixmap white = button->property("white_icon").value<QPixmap>();
    if (!white.isNull())
        button->setIcon(IconArt::stateIcon(white, kInk, kInk, kDisabledInk));
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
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
    QString css = button->styleSheet();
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
    static const QColor ink(0xf4f8fc);
    static const QColor muted(0x9fb9c4);
    BoxStyle look = host->_style(QColor(0x192e39), 12, QColor(0x345a69));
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
