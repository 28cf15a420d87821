/*
 * Builds one style sheet string from a palette, rule by rule, and returns it without applying it.
 * Small helpers fill in a BoxStyle, which supplies the box part of a rule, while text colours and
 * special cases are written out by hand. Where several rules match a control, their order in the
 * string matters.
 */
#include "app/shell/theme_style.h"

#include "app/shell/control_looks.h"
#include "app/ui/box_style.h"

namespace ThemeStyle {

namespace {
// Margins are left at BoxStyle's default; callers that need others set them afterwards, as
// buttonBox() and sheet() do.
BoxStyle box(const QColor &fill, int radius, const QColor &border = Qt::transparent)
{
    BoxStyle s;
    s.fill = fill;
    s.radius = radius;
    s.border = border;
    return s;
}

BoxStyle buttonBox(const QColor &fill, const QColor &border = Qt::transparent)
{
    BoxStyle s = box(fill, 8, border);
    s.margins = QMargins(14, 8, 14, 8);
    return s;
}
} // namespace

QString sheet(const Palette &p)
{
    const QString text = cssColor(p.text);
    QColor disabledText = p.muted;
    // Disabled text is the muted colour at 55% opacity, so it follows the palette without a role
    // of its own.
    disabledText.setAlphaF(0.55f);
    QString css;
    // Fonts and label colours travel by inheritance (setFont, QPalette), not by
    // the sheet: a sheet font would override every label's own size.

    const QString buttons = QStringLiteral("QPushButton, QToolButton");
    const ControlLooks &looks = ControlLooks::of(p);
    css += buttonBox(p.card, looks.button_border).rule(buttons);
    css += buttonBox(p.selected, p.accent).rule(QStringLiteral("QPushButton:hover, QToolButton:hover"));
    css += buttonBox(p.selected, p.accent).rule(QStringLiteral("QPushButton:pressed, QToolButton:pressed"));
    // Focus shows only a frame, keeping the fill of the state below it.
    css += QStringLiteral("QPushButton:focus, QToolButton:focus { border: 1px solid %1; }\n").arg(cssColor(p.accent));
    // State selectors of equal weight are settled by order, so this must stay after hover, pressed
    // and focus: a disabled button that also matches one of them still gets the card fill.
    css += buttonBox(p.card).rule(QStringLiteral("QPushButton:disabled, QToolButton:disabled"));
    css += QStringLiteral("QPushButton, QToolButton { color: %1; }\n").arg(text);
    // The :disabled selector is more specific than the plain one above, so it overrides the text
    // colour for disabled buttons only.
    css += QStringLiteral("QPushButton:disabled, QToolButton:disabled { color: %1; }\n").arg(cssColor(disabledText));

    // declarations() goes inside braces written here, so the box and the text colour share one
    // rule.
    css += QStringLiteral("QComboBox { %1 color: %2; }\n").arg(buttonBox(p.card, looks.button_border).declarations(), text);
    css += QStringLiteral("QComboBox:hover { %1 }\n").arg(buttonBox(p.selected, p.accent).declarations());

    const QString fields = QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox");
    BoxStyle field = box(p.surface, 8, looks.field_border);
    field.margins = QMargins(10, 8, 10, 8);
    // Copying the plain field and changing just the border keeps fill, radius and margins equal in
    // both states, so gaining focus does not shift the text.
    BoxStyle focusedField = field;
    focusedField.border = p.accent;
    css += field.rule(fields);
    css += focusedField.rule(QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus"));
    css += QStringLiteral("%1 { color: %2; selection-background-color: %3; selection-color: %4; }\n")
               .arg(fields, text, cssColor(p.accent), cssColor(p.on_accent));

    BoxStyle menu = box(p.surface, 8, p.line);
    menu.margins = QMargins(4, 4, 4, 4);
    // A combo box's drop-down list is an item view beneath it, so this selector gives it the same
    // frame as a menu.
    css += menu.rule(QStringLiteral("QMenu, QComboBox QAbstractItemView"));
    css += QStringLiteral("QMenu { color: %1; } QMenu::item { padding: 6px 14px; border-radius: 4px; }\n").arg(text);
    css += QStringLiteral("QMenu::item:selected { background-color: %1; border-radius: 4px; }\n").arg(cssColor(p.selected));

    css += QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#qt_scrollarea_viewport { background: transparent; border: none; }\n");
    // Zero height removes the arrow buttons, and min-height keeps the handle large enough to grab
    // on long pages.
    css += QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }\n"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }\n"
                          "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }\n"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
               .arg(cssColor(p.line));
    return css;
}

} // namespace ThemeStyle
