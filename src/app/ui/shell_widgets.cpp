#include "app/ui/shell_widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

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

namespace {

// A fill of 96 spans or more the painter splits across Qt's thread pool and waits
// for, from any thread outside it: for a box the hand-over costs several times the
// fill. A square box on whole pixels has a span a row; a rounded corner or an edge
// on a half pixel (a box with a border) has several, so a rounded box passes the
// limit from a few rows on (radius 12 from 19 rows, 16 with a border). Such fills
// are drawn once per size, colour and corner into a picture and copied from there,
// which blends each pixel exactly as the fill does. A copy of a border would not:
// the pen's own rasteriser may cover a pixel twice. Drawn inside a clip, that
// rasteriser blends as it goes, without the pool, leaving the same pixels.
constexpr int kSquareFillRows = 96;
// Below this, no box reaches the limit.
constexpr int kRoundedFillRows = 8;
// Around the shape, so that no edge pixel of it is cut by the picture's edge.
constexpr int kFillMargin = 2;

// A kept fill: the rows above and below its straight sides, and a block of the rows
// between, which are all alike and copied as often as the box is tall.
struct KeptFill {
    QImage top, middle, bottom;
    int middle_rows = 0;   // how many rows the middle block stands for
};
constexpr int kMiddleBlock = 16;

// What a kept fill is drawn for: its area's size, where the shape sits in it, the
// colour and the corners' radius. Compared and hashed as numbers: written out as
// text, the key took longer to make than the copy it looks up.
struct KeptFillKey {
    int width, height;
    double x, y;
    QRgb fill;
    int radius;
    bool operator==(const KeptFillKey &) const = default;
};

size_t qHash(const KeptFillKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.x, key.y, key.fill, key.radius);
}

QHash<KeptFillKey, KeptFill> &kept_fills_cache()
{
    static QHash<KeptFillKey, KeptFill> kept;
    return kept;
}

bool same_row(const QImage &picture, int a, int b)
{
    return std::memcmp(picture.constScanLine(a), picture.constScanLine(b), size_t(picture.bytesPerLine())) == 0;
}

KeptFill kept_fill_of(const QImage &picture)
{
    // The run of rows equal to the middle one.
    const int h = picture.height(), centre = h / 2;
    int from = centre, to = centre + 1;
    while (from > 0 && same_row(picture, from - 1, centre))
        --from;
    while (to < h && same_row(picture, to, centre))
        ++to;
    KeptFill kept;
    if (to - from <= 2 * kMiddleBlock) {
        kept.top = picture;
        return kept;
    }
    const int w = picture.width();
    kept.top = picture.copy(0, 0, w, from);
    kept.middle = picture.copy(0, from, w, kMiddleBlock);
    kept.middle_rows = to - from;
    kept.bottom = picture.copy(0, to, w, h - to);
    return kept;
}

// Whether a box over `area` may be tall enough for the pool (`square`: its shape
// is the area itself, on whole pixels, with square corners), painted where a copy
// or a clip leaves the painter's own pixels: no scaled, rotated or fractional
// transform, no opacity, no other composition.
bool painted_apart(QPainter &p, const QRect &area, bool square = false)
{
    if (area.height() < (square ? kSquareFillRows : kRoundedFillRows) || !p.device())
        return false;
    const QTransform device = p.deviceTransform();
    return device.type() <= QTransform::TxTranslate && device.dx() == std::round(device.dx()) &&
           device.dy() == std::round(device.dy()) && p.opacity() == 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Copies the fill of `shape` (inside `area`) from a kept picture; false where that
// would not give the painter's own pixels, or outside the main thread.
bool copy_kept_fill(QPainter &p, const QRect &area, const QRectF &shape, const BoxStyle &style)
{
    const bool square = style.radius <= 0 && shape == QRectF(area);
    if (!painted_apart(p, area, square) || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    const QPointF at = shape.topLeft() - QPointF(area.topLeft());
    const KeptFillKey key{area.width(), area.height(), at.x(), at.y(), style.fill.rgba(), style.radius};
    QHash<KeptFillKey, KeptFill> &kept = kept_fills_cache();
    auto found = kept.constFind(key);
    if (found == kept.constEnd()) {
        QImage picture(area.size() + QSize(2 * kFillMargin, 2 * kFillMargin), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter fill(&picture);
        fill.setRenderHint(QPainter::Antialiasing);
        fill.setPen(Qt::NoPen);
        fill.setBrush(style.fill);
        fill.drawRoundedRect(shape.translated(kFillMargin - area.x(), kFillMargin - area.y()), style.radius,
                             style.radius);
        fill.end();
        // Hover and pressed looks, windows resized by hand: not worth keeping them all.
        if (kept.size() >= 48)
            kept.clear();
        found = kept.insert(key, kept_fill_of(picture));
    }
    QPoint at_row = area.topLeft() - QPoint(kFillMargin, kFillMargin);
    p.drawImage(at_row, found->top);
    at_row.ry() += found->top.height();
    for (int done = 0; done < found->middle_rows; done += kMiddleBlock) {
        const int rows = std::min(kMiddleBlock, found->middle_rows - done);
        p.drawImage(at_row, found->middle, QRect(0, 0, found->middle.width(), rows));
        at_row.ry() += rows;
    }
    p.drawImage(at_row, found->bottom);
    return true;
}

} // namespace

int BoxWidget::kept_fills()
{
    return int(kept_fills_cache().size());
}

void BoxWidget::drop_kept_fills()
{
    kept_fills_cache().clear();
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
        if (!copy_kept_fill(p, area, r, style))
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
        if (painted_apart(p, area)) {
            p.save();
            p.setClipRect(area.adjusted(-kFillMargin, -kFillMargin, kFillMargin, kFillMargin), Qt::IntersectClip);
            p.drawRoundedRect(r, style.radius, style.radius);
            p.restore();
        } else {
            p.drawRoundedRect(r, style.radius, style.radius);
        }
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

QSize IconTextButton::sizeHint() const
{
    if (!text().isEmpty() || icon().isNull() || menu() || iconSize().height() <= 0)
        return QPushButton::sizeHint();
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    // As the push button counts it: the icon and a gap of 4, the text left out.
    const QSize contents(option.iconSize.width() + 4, option.iconSize.height());
    option.rect.setSize(contents);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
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
