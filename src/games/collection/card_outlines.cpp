#include "games/collection/card_outlines.h"

#include <QString>

namespace CardOutlines {

namespace {

QString hex(const QColor &c) { return c.name(QColor::HexRgb); }

} // namespace

QColor lightened(const QColor &c, qreal amount)
{
    return QColor::fromRgbF(c.redF() + (1 - c.redF()) * amount, c.greenF() + (1 - c.greenF()) * amount,
                            c.blueF() + (1 - c.blueF()) * amount, c.alphaF());
}

QColor darkened(const QColor &c, qreal amount)
{
    const qreal k = 1 - amount;
    return QColor::fromRgbF(c.redF() * k, c.greenF() * k, c.blueF() * k, c.alphaF());
}

QByteArray emblem(const QColor &ink)
{
    // Head with two ear tufts and an arched brow; straight sides that turn in
    // below the middle to a round chin. Then the ear strokes, the pale mask,
    // the eyes, the beak and two little feet.
    const QString svg = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="224" viewBox="0 0 64 56">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="%1"/><stop offset="1" stop-color="%2"/></linearGradient></defs>
<path d="M7 2 L21 11 Q32 7 43 11 L57 2 L56 30 C56 44 45 51 32 51 C19 51 8 44 8 30 Z" fill="url(#g)"/>
<path d="M11 6.5 L17.5 11.5 M53 6.5 L46.5 11.5" stroke="%3" stroke-width="1.5" stroke-linecap="round" fill="none"/>
<path d="M32 20 C27 13 15 12 12 21 C10 31 20 41 32 48 C44 41 54 31 52 21 C49 12 37 13 32 20 Z" fill="#f2eedc"/>
<ellipse cx="21.3" cy="26" rx="6" ry="7" fill="#142a36"/>
<ellipse cx="42.7" cy="26" rx="6" ry="7" fill="#142a36"/>
<circle cx="19.3" cy="23.4" r="1.9" fill="#ffffff"/>
<circle cx="40.7" cy="23.4" r="1.9" fill="#ffffff"/>
<path d="M28.6 31.5 L35.4 31.5 Q35.6 36.5 32 40.5 Q28.4 36.5 28.6 31.5 Z" fill="#e9b758"/>
<path d="M28.5 51.5 L26.5 55 M35.5 51.5 L37.5 55" stroke="%4" stroke-width="1.2" stroke-linecap="round" fill="none"/>
</svg>)svg")
                            .arg(hex(lightened(ink, 0.12)), hex(darkened(ink, 0.13)), hex(lightened(ink, 0.40)),
                                 hex(darkened(ink, 0.30)));
    return svg.toUtf8();
}

QByteArray suit(int suit, const QColor &colour)
{
    static const char *const kShapes[4] = {
        // Spade: a pointed body over two round lobes, then a stem flaring to its base.
        "M32 4 C26 15 8 23 8 35 C8 43 13.5 48 20 48 C25 48 29 45.5 32 40 C35 45.5 39 48 44 48 "
        "C50.5 48 56 43 56 35 C56 23 38 15 32 4 Z M30 36 L34 36 C34 47 37.5 54.5 44 59 L20 59 "
        "C26.5 54.5 30 47 30 36 Z",
        // Heart: two lobes with a notch, meeting in a point.
        "M32 15 C29 8 23 5 17 5 C9.5 5 5 11 5 19.5 C5 33 19 43 32 57 C45 43 59 33 59 19.5 "
        "C59 11 54.5 5 47 5 C41 5 35 8 32 15 Z",
        // Diamond.
        "M32 3 L55 32 L32 61 L9 32 Z",
        // Club: three round leaves and a stem.
        "M30 29 L34 29 C34 44 37.5 53.5 44 59 L20 59 C26.5 53.5 30 44 30 29 Z",
    };
    const int s = qBound(0, suit, 3);
    QString body = QStringLiteral("<path d=\"%1\" fill=\"%2\"/>").arg(QLatin1String(kShapes[s]), hex(colour));
    if (s == 3)
        body += QStringLiteral("<circle cx=\"32\" cy=\"17\" r=\"13\" fill=\"%1\"/>"
                               "<circle cx=\"18\" cy=\"35\" r=\"13\" fill=\"%1\"/>"
                               "<circle cx=\"46\" cy=\"35\" r=\"13\" fill=\"%1\"/>")
                    .arg(hex(colour));
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"192\" height=\"192\" viewBox=\"0 0 64 64\">%1</svg>")
        .arg(body)
        .toUtf8();
}

} // namespace CardOutlines
