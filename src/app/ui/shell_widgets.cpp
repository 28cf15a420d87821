#include "app/ui/shell_widgets.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

BoxWidget::BoxWidget(const BoxStyle &style, QWidget *parent) : QWidget(parent)
{
    setBoxStyle(style);
}

void BoxWidget::setBoxStyle(const BoxStyle &style)
{
    style_ = style;
    if (layout())
        layout()->setContentsMargins(style_.margins);
    update();
}

void BoxWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), style_);
}

void BoxWidget::paint(QPainter &p, const QRect &area, const BoxStyle &style)
{
    p.setRenderHint(QPainter::Antialiasing);
    const bool border = style.border.alpha() > 0;
    QRectF r = area;
    if (border && !style.borderTopOnly)
        r.adjust(0.5, 0.5, -0.5, -0.5);
    if (style.fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(style.fill);
        p.drawRoundedRect(r, style.radius, style.radius);
    }
    if (!border)
        return;
    if (style.borderTopOnly) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(area.x(), area.y(), area.width(), 1), style.border);
    } else {
        p.setPen(QPen(style.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, style.radius, style.radius);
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

CoverImage::CoverImage(const QImage &picture, const QImage &prescaled, QWidget *parent)
    : QWidget(parent), picture_(picture), prescaled_(prescaled)
{
}

QImage CoverImage::cover(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    // Smooth scaling of a palette image is several times slower than of full colour.
    const QImage scaled = picture.convertToFormat(QImage::Format_RGB32)
                              .scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Only the middle shows; the overhang of a square picture behind a tall window
    // would more than double what the window keeps.
    return scaled.copy(QRect(QPoint((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2), size));
}

void CoverImage::set_picture(const QImage &picture, const QImage &prescaled)
{
    picture_ = picture;
    prescaled_ = prescaled;
    scaled_ = QPixmap();
    update();
}

void CoverImage::resizeEvent(QResizeEvent *)
{
    // Scaled lazily at the next paint, once per size: the sizes a widget passes
    // through while it is laid out are never drawn.
    scaled_ = QPixmap();
}

void CoverImage::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    if (scaled_.isNull()) {
        // The first size usually arrives already scaled, made off the main thread.
        if (!prescaled_.isNull() && prescaled_.size() == size()) {
            scaled_ = QPixmap::fromImage(prescaled_);
            prescaled_ = QImage();
        } else {
            scaled_ = QPixmap::fromImage(cover(picture_, size()));
        }
    }
    QPainter p(this);
    p.drawPixmap(0, 0, scaled_);
}

void paint_ahead_once(bool &done, const std::function<void(QPainter &)> &strokes)
{
    if (done)
        return;
    done = true;
    QImage scratch(64, 32, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter p(&scratch);
    strokes(p);
}

namespace {

class NextPaint : public QObject {
public:
    NextPaint(QWidget *watched, std::function<void()> work) : QObject(watched), work_(std::move(work))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && work_) {
            watched->removeEventFilter(this);
            // After the paint, not inside it: the frame is finished first.
            QTimer::singleShot(0, watched, std::move(work_));
            work_ = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void after_next_paint(QWidget *widget, std::function<void()> work)
{
    if (widget && work)
        new NextPaint(widget, std::move(work));
}

void set_ink(QLabel *label, const QColor &ink)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ink);
    label->setPalette(pal);
}
