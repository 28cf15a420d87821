#pragma once

#include "app/ui/box_style.h"

#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QPainter;

// A rounded box painted directly: no style sheet, so it never cascades onto the
// controls inside it. Its layout margins follow the box's inner margins.
class BoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit BoxWidget(const BoxStyle &style, QWidget *parent = nullptr);
    void setBoxStyle(const BoxStyle &style);
    const BoxStyle &boxStyle() const { return style_; }
    // The box of `style` over `area`, as the widget draws itself; sets the painter's antialiasing.
    static void paint(QPainter &p, const QRect &area, const BoxStyle &style);
    // How many fills are kept as pictures (see paint).
    static int kept_fills();
    // Forgets them, for a change of colours: the old ones are not drawn again.
    static void drop_kept_fills();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    BoxStyle style_;
};

// A solid colour filling the widget.
class FillWidget : public QWidget {
    Q_OBJECT
public:
    explicit FillWidget(const QColor &colour, QWidget *parent = nullptr);
    void setColour(const QColor &c);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor colour_;
};

// A picture scaled to cover the whole widget, aspect kept, cropped at the edges.
class CoverImage : public QWidget {
    Q_OBJECT
public:
    // `prescaled` may hold the picture already scaled for one size, made off the main thread.
    explicit CoverImage(const QImage &picture, const QImage &prescaled = {}, QWidget *parent = nullptr);

    // `picture` scaled to cover `size`, centred, cut to `size`.
    static QImage cover(const QImage &picture, QSize size);
    // Shows another picture (`prescaled` as above).
    void set_picture(const QImage &picture, const QImage &prescaled = {});

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QImage picture_;
    QImage prescaled_;
    QPixmap scaled_;
};

// A push button that may show only its icon (the navigation bar's on a phone). Asked
// for its size, a push button without text measures a stand-in text and then leaves
// it out of the size whenever there is an icon: measuring it loaded a face of the
// button's font that nothing draws. This one gives the same size without measuring.
class IconTextButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override;
};

// Runs `strokes` once (while `done` is false) into a small picture of the kind the
// window paints on, so the glyphs and shapes a screen's first frame needs are
// already in the caches that frame reads.
void paint_ahead_once(bool &done, const std::function<void(QPainter &)> &strokes);

// Runs `work` once `widget` has been painted next (soon after, from the event loop),
// for work a page needs later that must not delay the frame: nothing runs if the
// widget is gone first.
void after_next_paint(QWidget *widget, std::function<void()> work);

class QLabel;
// Sets a label's text colour through its palette, for panels that keep their own
// colours in both themes (a style sheet would cascade onto the label's siblings).
void set_ink(QLabel *label, const QColor &ink);
