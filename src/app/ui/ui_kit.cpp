/*
 * Builds the plain widgets that pages are assembled from, with colours taken from palette at the
 * time of the call. Builders that take a parent place their widget through add_to, while _label
 * and _button return theirs unplaced, so the caller must add them somewhere. The style helpers
 * only fill in a BoxStyle, which ends up either painted by a BoxWidget or written out as style
 * sheet rules.
 */
#include "app/shell/main_window.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/ui/shell_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString buttonRule(const char *state, const BoxStyle &box, const QColor &text)
{
    // An empty state gives the base "QPushButton { ... }" rule, ":hover" gives "QPushButton:hover
    // { ... }".
    return QStringLiteral("QPushButton%1 { %2 color: %3; }\n")
        .arg(QLatin1String(state), box.declarations(), cssColor(text));
}

} // namespace

// A layout reparents the child and sizes it; without one the child is only owned, and its geometry
// is left alone. With a null parent the child stays unowned, so the caller must keep hold of it.
void Main::add_to(QWidget *parent, QWidget *child) const
{
    if (!parent)
        return;
    if (parent->layout())
        parent->layout()->addWidget(child);
    else
        child->setParent(parent);
}

BoxStyle Main::_style(const QColor &colour, int radius, const QColor &border) const
{
    BoxStyle s;
    s.fill = colour;
    s.radius = radius;
    s.border = border;
    return s;
}

BoxStyle Main::_button_style(const QColor &colour, const QColor &border) const
{
    BoxStyle s = _style(colour, 8, border);
    s.margins.setTop(8);
    s.margins.setBottom(8);
    return s;
}

QLabel *Main::_label(const QString &text, int size, bool muted, bool bold) const
{
    auto *label = new QLabel;
    _label_look(label, text, size, muted, bold);
    return label;
}

void Main::_label_look(QLabel *label, const QString &text, int size, bool muted, bool bold) const
{
    // Text may come from outside (names, codes): never read it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(bold ? Fonts::BOLD(size) : Fonts::FONT(size));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, muted ? palette.muted : palette.text);
    label->setPalette(pal);
    // Large text wraps and takes the spare width: a 24 heading does, a 12 detail line does not.
    if (size >= 18) {
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
}

QLabel *Main::_paragraph(const QString &text, QWidget *parent, int size) const
{
    QLabel *label = _label(text, size, true);
    // Set here for every size, since _label_look wraps only from 18 up.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    add_to(parent, label);
    return label;
}

QPushButton *Main::_button(const QString &text, std::function<void()> action, bool primary) const
{
    auto *button = new QPushButton(text);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    // An empty action is not connected, because calling an empty std::function throws. The
    // connection ends with the button.
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] { action(); });
    // Other buttons get no sheet, which lets TableToolkit::_stable_button style them through the
    // window's rules.
    if (primary) {
        const ControlLooks &looks = ControlLooks::of(palette);
        QString css = buttonRule("", _button_style(looks.primary.fill), looks.primary.ink);
        css += buttonRule(":hover", _button_style(looks.primary_hover.fill), looks.primary_hover.ink);
        css += buttonRule(":pressed", _button_style(looks.primary_pressed.fill), looks.primary_pressed.ink);
        // Sets the ink alone, so the fill still comes from the current state. Being later than
        // hover and pressed at equal weight, it wins over their ink.
        css += QStringLiteral("QPushButton:focus { color: %1; }\n").arg(cssColor(looks.primary.ink));
        // A primary button that does nothing must not look like one that does.
        const StateLook &off = looks.primary_disabled;
        css += buttonRule(":disabled", _button_style(off.fill, off.border), off.ink);
        button->setStyleSheet(css);
    }
    return button;
}

QWidget *Main::_vbox(QWidget *parent, int gap) const
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    add_to(parent, box);
    return box;
}

QWidget *Main::_row(QWidget *parent, int gap) const
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    add_to(parent, row);
    return row;
}

void Main::_spacer(QWidget *parent) const
{
    auto *spacer = new QWidget;
    // Takes up spare width in a row, pushing its neighbours apart.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    add_to(parent, spacer);
}

QWidget *Main::_panel(QWidget *parent, const QColor &colour) const
{
    auto *panel = new BoxWidget(_style(colour));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(panel->boxStyle().margins);
    layout->setSpacing(12);
    add_to(parent, panel);
    return panel;
}

void Main::_heading(const QString &title, const QString &subtitle)
{
    QWidget *box = _vbox(content, 6);
    box->layout()->addWidget(_label(title, 24, false, true));
    _paragraph(subtitle, box);
}
