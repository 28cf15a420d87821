#pragma once

#include <QColor>
#include <QRectF>
#include <QStringList>

class CardTexture;
class QPainter;

// The 52 playing cards of solitaire and durak: a light face with the rank in
// two corners, a suit icon in the other two and the suit (or the emblem) in
// the middle, and a dark back. Rank texts use the painter's own font.
class SolitaireVisuals {
public:
    // Rank texts by rank index 0..12.
    static const QStringList RANKS;

    // The ink of a suit: red for hearts and diamonds, dark for spades and clubs.
    static QColor ink(int suit);
    // The icon of suit 0..3 in its ink, or in the grey of the foundation places when muted.
    static const CardTexture &suit_texture(int suit, bool muted = false);
    // Card 0..51 (suit = card / 13, rank index = card % 13), face up or down.
    static void draw_card(QPainter &p, const QRectF &rect, int value, bool face, bool nuf_deck = false);

    // What draw_card copies from its cache: the card drawn shape by shape.
    static void paint_card(QPainter &p, const QRectF &rect, int value, bool face, bool nuf_deck);

private:
    static void draw_back(QPainter &p, const QRectF &rect, bool nuf_deck);
    static void draw_face(QPainter &p, const QRectF &rect, int value, bool nuf_deck);
};
