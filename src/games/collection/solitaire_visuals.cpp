/*
 * Paints playing cards, faces and backs, with a choice of motif for the middle. draw_card is the
 * cached way in: it names the picture and hands paint_card to CardRaster as the routine that draws
 * it. paint_card lays down the shadow and the body, then goes on to draw_face or draw_back. Suit
 * icons come from a small set of textures, each built on first use.
 */
#include "games/collection/solitaire_visuals.h"

#include "games/collection/card_outlines.h"
#include "games/collection/card_raster.h"
#include "games/collection/card_texture.h"
#include "games/collection/nuf_cards.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <array>
#include <memory>

const QStringList SolitaireVisuals::RANKS = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

QColor SolitaireVisuals::ink(int suit) { return suit == 1 || suit == 2 ? QColor("#cf425d") : QColor("#183441"); }

const CardTexture &SolitaireVisuals::suit_texture(int suit, bool muted)
{
    // Per thread, as the colour cards' textures.
    thread_local std::array<std::unique_ptr<CardTexture>, 8> textures;
    // Clamped first because suit indexes the array. Slots 0 to 3 hold the inked icons and 4 to 7
    // the muted ones, so muted suit 2 sits in slot 6.
    suit = qBound(0, suit, 3);
    auto &slot = textures[suit + (muted ? 4 : 0)];
    if (!slot)
        slot = std::make_unique<CardTexture>(CardOutlines::suit(suit, muted ? QColor("#87a9ba") : ink(suit)));
    // A filled slot is never replaced, so the reference stays good until its thread ends.
    return *slot;
}

void SolitaireVisuals::draw_card(QPainter &p, const QRectF &rect, int value, bool face, bool nuf_deck)
{
    // The name must hold all that changes the picture besides the rectangle. Every back uses -1
    // for its value, so one back serves all cards of a deck style.
    const QString name = QStringLiteral("solitaire|%1|%2|%3").arg(face ? value : -1).arg(face).arg(nuf_deck);
    // The shadow lies 2 px under the card.
    CardRaster::draw(p, rect, name, 3, [&](QPainter &q, const QRectF &r) { paint_card(q, r, value, face, nuf_deck); });
}

void SolitaireVisuals::paint_card(QPainter &p, const QRectF &rect, int value, bool face, bool nuf_deck)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // On whole coordinates, half a pixel inwards makes the 1 px outline cover full pixels instead
    // of blurring over two.
    const QRectF body = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 46));
    p.drawRoundedRect(body.translated(0, 2), 5, 5);
    p.setPen(QPen(QColor("#afc2cc"), 1));
    p.setBrush(face ? QColor("#f8faf7") : QColor("#225368"));
    p.drawRoundedRect(body, 5, 5);
    // A face-up value outside 0 to 51 leaves a blank card, which also keeps draw_face inside
    // RANKS.
    if (face && value >= 0 && value < 52)
        draw_face(p, rect, value, nuf_deck);
    else if (!face)
        draw_back(p, rect, nuf_deck);
    p.restore();
}

void SolitaireVisuals::draw_back(QPainter &p, const QRectF &rect, bool nuf_deck)
{
    const QRectF frame = rect.adjusted(4, 4, -4, -4);
    p.setPen(QPen(QColor("#639aad"), 1));
    p.setBrush(QColor("#1a4155"));
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    if (nuf_deck) {
        Nufs::nuf(p, frame.center() - QPointF(0, 0.02 * frame.height()), 0.34 * frame.width(), QColor("#82bdc5"));
        return;
    }
    // The tighter side sets the diamond size, so the 2 by 3 grid does not overlap: a frame 70 wide
    // and 100 high gives 10, with centres 35 apart across and about 33 down.
    const qreal half = qMin(frame.width() / 7, frame.height() / 10);
    p.setPen(QPen(QColor("#6fadc0"), 0.8));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            const QPointF c(frame.left() + frame.width() * (column + 0.5) / 2,
                            frame.top() + frame.height() * (row + 0.5) / 3);
            p.drawPolygon(QPolygonF({c + QPointF(0, -half), c + QPointF(half, 0), c + QPointF(0, half),
                                     c + QPointF(-half, 0)}));
        }
}

void SolitaireVisuals::draw_face(QPainter &p, const QRectF &rect, int value, bool nuf_deck)
{
    // Card 27 has suit 27 / 13 = 2 and rank index 27 % 13 = 1, which reads "2".
    const int suit = value / 13;
    const QString rank = RANKS[value % 13];
    const qreal w = rect.width(), h = rect.height();
    const QColor colour = ink(suit);
    // The rank text scales with the card but stays readable: 60 px of width gives 16, and below
    // about 37 the floor of 10 holds.
    const int s = qMax(10, qRound(0.27 * w));
    const qreal c = 0.2 * w;
    QFont font = p.font();
    font.setPixelSize(s);
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font);
    // drawText places the baseline, so the upper rank starts a text height further down. The lower
    // one is moved left by its measured width, since "10" is wider than the others.
    p.drawText(rect.topLeft() + QPointF(4, s + 2), rank);
    p.drawText(QPointF(rect.right() - 4 - metrics.horizontalAdvance(rank), rect.bottom() - 4), rank);
    const CardTexture &icon = suit_texture(suit);
    icon.draw(p, QRectF(rect.right() - 4 - c, rect.top() + 4, c, c));
    icon.draw(p, QRectF(rect.left() + 4, rect.bottom() - 4 - c, c, c));
    if (nuf_deck) {
        Nufs::nuf(p, rect.center() - QPointF(0, 0.04 * h), 0.27 * w, CardOutlines::lightened(colour, 0.18));
        return;
    }
    const qreal big = 0.45 * w;
    icon.draw(p, QRectF(rect.center() - QPointF(big / 2, big / 2), QSizeF(big, big)));
}
