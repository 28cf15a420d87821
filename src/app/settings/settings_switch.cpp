/*
 * Draws and sizes an on/off button whose checked state is kept by QAbstractButton; paintEvent
 * places the knob through knob_centre, which starts from track, so the picture follows the
 * control's current size.
 */
#include "app/settings/settings_switch.h"

#include <QPainter>

Switch::Switch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(44, 40);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

QRectF Switch::track() const
{
    // At 44 by 40 the track starts at (2, 10), and the focus outline, 1.5 further out with a pen 1
    // wide, just fits the width.
    return {(width() - 40) / 2.0, (height() - 20) / 2.0, 40.0, 20.0};
}

QPointF Switch::knob_centre() const
{
    const QRectF t = track();
    return {t.left() + (isChecked() ? 30.0 : 10.0), t.center().y()};
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF t = track();
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? accent : QColor(OFF_TRACK));
    p.drawRoundedRect(t, 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(knob_centre(), 7.0, 7.0);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 1.0));
        // 2 pixels outside the track, drawn on the half pixel so the line is crisp.
        p.drawRoundedRect(t.adjusted(-1.5, -1.5, 1.5, 1.5), 12, 12);
    }
}
