#pragma once

#include <QByteArray>
#include <QColor>

// The two curved pictures of the card art as SVG text with their colours
// filled in: the mascot emblem on a 64 × 56 grid and the four suits on a
// 64 × 64 grid. The outlines are our own, drawn from a few key points.
namespace CardOutlines {

QByteArray emblem(const QColor &ink);
// Suit 0 spades, 1 hearts, 2 diamonds, 3 clubs.
QByteArray suit(int suit, const QColor &colour);

// Mixed toward white or black by `amount` (0..1); alpha kept.
QColor lightened(const QColor &c, qreal amount);
QColor darkened(const QColor &c, qreal amount);

} // namespace CardOutlines
