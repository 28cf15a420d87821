#pragma once

#include "games/collection/collection_board.h"

// The still scenes on the catalogue covers of domino, the colour cards, durak
// and solitaire, drawn with the board's tile and card routines. It has no
// screen, so its playing cards are the plain ones; its colour cards carry the
// emblem all the same.
class CollectionPreview : public CollectionBoard {
    Q_OBJECT
public:
    explicit CollectionPreview(QWidget *parent = nullptr);

    QString kind = QStringLiteral("domino");

    // The scene of `kind` fitted and centred in `size`.
    void paint_scene(QPainter &p, QSizeF size);
    // The same without a control, for covers painted as pictures, on any thread.
    static void paint(QPainter &p, const QString &kind, QSizeF size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void scene(QPainter &p, const QString &kind, QSizeF size, const QFont &font, bool nuf_deck);
};
