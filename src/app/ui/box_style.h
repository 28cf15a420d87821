#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

// A flat box: fill, rounded corners, an optional 1-pixel border and inner
// margins. Widgets wear it as a style-sheet fragment.
struct BoxStyle {
    QColor fill = Qt::transparent;
    int radius = 10;
    QColor border = Qt::transparent;
    QMargins margins{14, 14, 14, 14};
    // Square corners on some edges (the navigation bar) and a border on some sides only.
    bool borderTopOnly = false;

    // Declarations only ("background-color: …; border-radius: …"), for use inside a rule.
    QString declarations() const;
    // A whole rule for `selector`.
    QString rule(const QString &selector) const;
};

// A push button with no box in any state: overlays, cells and flat icon buttons.
QString bareButtonCss();

// A colour as a style-sheet value, alpha kept.
QString cssColor(const QColor &c);
