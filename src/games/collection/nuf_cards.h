#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <memory>

class CardTexture;
class QPainter;

// The colour cards and the mascot emblem, drawn straight onto the caller's
// painter from rectangles, lines, polygons and text; the emblem is the one
// curved picture, kept per ink colour for the life of the program.
class Nufs {
public:
    // Indexed by card colour: red, yellow, green, blue, and the violet of
    // wild cards and every back.
    static const std::array<QColor, 5> COLORS;

    struct Style {
        QColor fill, edge;
        qreal radius = 6;
    };

    // One colour card: `colour` 0..4, `number` 0..14.
    static void draw_card(QPainter &p, const QRectF &rect, int colour, int number, bool back = false,
                          bool selected = false, bool nuf_deck = true);
    // The emblem 2 units wide and 1.75 high; `centre` lies 1 unit in from each
    // side and 0.75 units below the top.
    static void nuf(QPainter &p, const QPointF &centre, qreal unit, const QColor &ink);
    static void feather(QPainter &p, const QPointF &centre, qreal unit, const QColor &ink);
    // One line in the semibold font, centred on `point`, its baseline 0.36 ascents below it.
    static void text(QPainter &p, const QPointF &point, const QString &text, int pixels, const QColor &colour);
    // The cached flat style of `key`, made with these colours on its first use.
    static const Style &style(const QString &key, const QColor &fill, const QColor &edge = Qt::transparent);
    // The mark of a card number: its digit, "×", "↶", "+2", "✦" or "+4".
    static QString mark(int number);
    // The emblem picture of `ink`; inks that differ only in opacity share one.
    static const CardTexture &emblem(const QColor &ink);

    // What draw_card copies from its cache: the card drawn shape by shape.
    static void paint_card(QPainter &p, const QRectF &rect, int colour, int number, bool back, bool selected,
                           bool nuf_deck);

private:
    static void fill(QPainter &p, const QRectF &rect, const Style &style);
    static void draw_back(QPainter &p, const QRectF &rect, bool nuf_deck);
    static void draw_face(QPainter &p, const QRectF &rect, int colour, int number, bool nuf_deck);
};
