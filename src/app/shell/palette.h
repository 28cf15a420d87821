#pragma once

#include <QColor>
#include <QString>

// The nine colour roles every page and dialog takes its colours from.
struct Palette {
    QColor bg, surface, card, text, muted, accent, on_accent, line, selected;

    static Palette dark();
    static Palette light();

    // A role by its name ("bg", "accent", …); an invalid colour for another name.
    QColor role(const QString &name) const;
    bool isDark() const { return bg == dark().bg; }
};

// `a` moved `t` (0..1) of the way toward `b`, alpha included.
QColor mixColors(const QColor &a, const QColor &b, double t);
