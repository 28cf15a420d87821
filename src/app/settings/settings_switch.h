#pragma once
// The settings pages' on/off control: a toggle button that draws its own track and
// knob, so it looks the same on every system and in both themes.
#include <QAbstractButton>
#include <QColor>

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);

    QColor accent{0x00d9f5};
    static constexpr QRgb OFF_TRACK = 0x71808a;

    QSize sizeHint() const override { return {44, 40}; }
    QSize minimumSizeHint() const override { return {44, 40}; }
    // The track's rectangle in the control (40 by 20, centred).
    QRectF track() const;
    // The knob's centre: 10 from the track's left end when off, 30 when on.
    QPointF knob_centre() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
