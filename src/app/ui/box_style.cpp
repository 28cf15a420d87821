/*
 * Turns colours and flat box descriptions into Qt style-sheet text, from single declarations up to
 * whole rules that end in a newline and can be joined.
 */
#include "app/ui/box_style.h"

QString cssColor(const QColor &c)
{
    // Opaque colours in their short form: every sheet is parsed, the window's at each start.
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    // Alpha is written as a fraction with three decimals, so 128 of 255 becomes 0.502.
    // QString::number ignores the locale, which keeps the decimal point a dot.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

QString bareButtonCss()
{
    return QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed, QPushButton:focus, QPushButton:disabled "
                          "{ background: transparent; border: none; padding: 0; }\n");
}

QString BoxStyle::declarations() const
{
    // Padding follows the CSS order top, right, bottom, left, unlike the QMargins constructor,
    // which starts at the left.
    QString css = QStringLiteral("background-color: %1; border-radius: %2px; padding: %3px %4px %5px %6px;")
                      .arg(cssColor(fill))
                      .arg(radius)
                      .arg(margins.top())
                      .arg(margins.right())
                      .arg(margins.bottom())
                      .arg(margins.left());
    if (border.alpha() == 0) {
        css += QStringLiteral(" border: none;");
    } else if (borderTopOnly) {
        // The order matters: a later "border: none" would wipe out the top edge.
        css += QStringLiteral(" border: none; border-top: 1px solid %1;").arg(cssColor(border));
    } else {
        css += QStringLiteral(" border: 1px solid %1;").arg(cssColor(border));
    }
    return css;
}

QString BoxStyle::rule(const QString &selector) const
{
    return selector + QStringLiteral(" { ") + declarations() + QStringLiteral(" }\n");
}
