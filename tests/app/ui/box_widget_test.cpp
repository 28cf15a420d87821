#include "app/ui/shell_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <thread>

namespace {

// A background where every pixel differs from its neighbours, so a blend that
// rounds differently anywhere shows.
QImage noise(QSize size, QImage::Format format)
{
    QImage out(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            out.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x + y * 5) % 256));
    return out;
}

// The box as the painter draws it straight onto the background.
void painted_directly(QPainter &p, const QRect &area, const BoxStyle &style)
{
    p.setRenderHint(QPainter::Antialiasing);
    const bool border = style.border.alpha() > 0;
    QRectF r = area;
    if (border && !style.borderTopOnly)
        r.adjust(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(style.fill);
    p.drawRoundedRect(r, style.radius, style.radius);
    if (border && !style.borderTopOnly) {
        p.setPen(QPen(style.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, style.radius, style.radius);
    } else if (border) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(area.x(), area.y(), area.width(), 1), style.border);
    }
}

BoxStyle style_of(QColor fill, QColor border, double radius, bool top_only = false)
{
    BoxStyle s;
    s.fill = fill;
    s.border = border;
    s.radius = radius;
    s.borderTopOnly = top_only;
    return s;
}

} // namespace

// A box's fill is copied from a picture kept for its size, colour and corner, and
// its border drawn inside a clip; both must leave the very pixels the painter
// leaves drawing them straight, over any background, whole or cut by the window's
// edge, in light and dark colours, tall boxes and short ones down to a pill whose
// corners meet.
TEST(BoxWidget, AKeptBoxLeavesThePixelsThePainterWouldLeave)
{
    const BoxStyle styles[] = {
        style_of(QColor(40, 60, 80, 140), QColor(200, 210, 220, 90), 12),
        style_of(QColor(255, 255, 255, 235), QColor(20, 30, 40, 40), 8),
        style_of(QColor(0x141c23), Qt::transparent, 16),
        style_of(QColor(30, 40, 50, 184), QColor(120, 130, 140), 0, true),
        style_of(QColor(250, 250, 250, 20), QColor(250, 250, 250, 60), 10.5),
    };
    const QRect areas[] = {QRect(24, 16, 171, 190), QRect(201, -84, 171, 190), QRect(7, 300, 388, 120),
                           QRect(-30, 700, 200, 400), QRect(30, 440, 120, 9),    QRect(160, 440, 230, 60),
                           QRect(10, 520, 90, 32)};
    BoxWidget::drop_kept_fills();
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        const QImage background = noise(QSize(402, 860), format);
        for (const BoxStyle &style : styles) {
            QImage direct = background, kept = background;
            {
                QPainter p(&direct);
                for (const QRect &area : areas)
                    painted_directly(p, area, style);
            }
            {
                QPainter p(&kept);
                for (const QRect &area : areas)
                    BoxWidget::paint(p, area, style);
                // Painted again from the pictures now kept.
                for (const QRect &area : areas)
                    BoxWidget::paint(p, area, style);
            }
            {
                QImage twice = background;
                QPainter p(&twice);
                for (int round = 0; round < 2; ++round)
                    for (const QRect &area : areas)
                        painted_directly(p, area, style);
                p.end();
                EXPECT_EQ(kept, twice) << "fill " << std::hex << style.fill.rgba();
            }
            QImage once = background;
            {
                QPainter p(&once);
                for (const QRect &area : areas)
                    BoxWidget::paint(p, area, style);
            }
            EXPECT_EQ(once, direct) << "fill " << std::hex << style.fill.rgba();
        }
    }
    // Six sizes of each style (two boxes share one): else the test proves nothing. A
    // square box on whole pixels (the fourth) is kept only when tall: short, its fill
    // stays under the pool's limit.
    EXPECT_EQ(BoxWidget::kept_fills(), 6 * int(std::size(styles)) - 3);
}

// Where a copy would not give the painter's pixels (a scaled painter, a worker
// thread), the box is painted as before and nothing is kept.
TEST(BoxWidget, FillsAreKeptOnlyWhereACopyIsExact)
{
    const BoxStyle style = style_of(QColor(40, 60, 80, 140), QColor(200, 210, 220, 90), 12);
    const QImage background = noise(QSize(402, 860), QImage::Format_ARGB32_Premultiplied);
    const auto compare = [&](const std::function<void(QPainter &)> &setup, const QRect &area) {
        QImage direct = background, boxed = background;
        {
            QPainter p(&direct);
            setup(p);
            painted_directly(p, area, style);
        }
        {
            QPainter p(&boxed);
            setup(p);
            BoxWidget::paint(p, area, style);
        }
        return direct == boxed;
    };
    const int kept = BoxWidget::kept_fills();
    EXPECT_TRUE(compare([](QPainter &p) { p.scale(1.5, 1.5); }, QRect(10, 10, 150, 200)));
    EXPECT_TRUE(compare([](QPainter &p) { p.translate(0.5, 0.25); }, QRect(10, 10, 150, 201)));
    EXPECT_TRUE(compare([](QPainter &p) { p.setOpacity(0.5); }, QRect(10, 10, 150, 202)));
    bool worker = false;
    std::thread([&] { worker = compare([](QPainter &) {}, QRect(10, 10, 150, 203)); }).join();
    EXPECT_TRUE(worker);
    EXPECT_EQ(BoxWidget::kept_fills(), kept);
}

// A box painted inside a clip of its caller's keeps to that clip, and leaves the
// clip as it found it.
TEST(BoxWidget, ABoxInsideItsCallersClipKeepsToIt)
{
    const QImage background = noise(QSize(402, 860), QImage::Format_ARGB32_Premultiplied);
    for (const BoxStyle &style : {style_of(QColor(40, 60, 80, 140), QColor(200, 210, 220, 90), 12),
                                  style_of(QColor(255, 255, 255, 235), QColor(20, 30, 40, 40), 8)}) {
        QImage direct = background, boxed = background;
        const QRect clip(0, 100, 402, 300), area(24, 16, 171, 190);
        {
            QPainter p(&direct);
            p.setClipRect(clip);
            painted_directly(p, area, style);
            p.fillRect(QRect(0, 0, 402, 860), QColor(255, 0, 0, 30));
        }
        {
            QPainter p(&boxed);
            p.setClipRect(clip);
            BoxWidget::paint(p, area, style);
            p.fillRect(QRect(0, 0, 402, 860), QColor(255, 0, 0, 30));
        }
        EXPECT_EQ(boxed, direct);
    }
}
