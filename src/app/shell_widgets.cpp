/*
 * Paints three plain widgets: a styled box, a flat colour fill and a picture that covers its area.
 * Setters store the new look and call update(), so painting happens later from the stored state.
 * The picture is rescaled on resize, and its paint step just centres the result.
 */
#include "app/shell_widgets.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

BoxWidget::BoxWidget(const BoxStyle &style, QWidget *parent) : QWidget(parent)
{
    setBoxStyle(style);
}

void BoxWidget::setBoxStyle(const BoxStyle &style)
{
    style_ = style;
    // The margins reach a layout that already exists; one installed later has to be given them by
    // its creator.
    if (layout())
        layout()->setContentsMargins(style_.margins);
    update();
}

void BoxWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool border = style_.border.alpha() > 0;
    QRectF r = rect();
    // A 1-pixel pen is centred on its path, so half a pixel of inset puts the stroke on whole
    // pixels: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and 99 to
    // 100.
    if (border && !style_.borderTopOnly)
        r.adjust(0.5, 0.5, -0.5, -0.5);
    if (style_.fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(style_.fill);
        p.drawRoundedRect(r, style_.radius, style_.radius);
    }
    if (!border)
        return;
    if (style_.borderTopOnly) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, 0, width(), 1), style_.border);
    } else {
        p.setPen(QPen(style_.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, style_.radius, style_.radius);
    }
}

FillWidget::FillWidget(const QColor &colour, QWidget *parent) : QWidget(parent), colour_(colour) {}

void FillWidget::setColour(const QColor &c)
{
    colour_ = c;
    update();
}

void FillWidget::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), colour_);
}

CoverImage::CoverImage(const QPixmap &picture, QWidget *parent) : QWidget(parent), picture_(picture) {}

void CoverImage::resizeEvent(QResizeEvent *)
{
    // Scale once per size rather than on every paint.
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        scaled_ = QPixmap();
    else
        scaled_ = picture_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

void CoverImage::paintEvent(QPaintEvent *)
{
    if (scaled_.isNull())
        return;
    QPainter p(this);
    // The offsets are zero or negative, which crops evenly: a 400x200 picture in a 100x100 widget
    // is scaled to 200x100 and drawn at x = -50.
    p.drawPixmap((width() - scaled_.width()) / 2, (height() - scaled_.height()) / 2, scaled_);
}
