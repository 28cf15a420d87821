/*
 * Makes a catalogue card answer to pointer, focus and touch, and paints its row of mode icons
 * without a widget for each. The launch button covers the whole card, so the card follows focus,
 * presses and drags by filtering the button's events. The filter sets a drag flag that pressed()
 * reads to decide whether a click launches the game. The strip keeps the rectangle its layout
 * gives it, derives the places from a private row and paints when the card's paintEvent() asks.
 * Measured title heights and scaled icons are cached and checked against what they were made for
 * at each use.
 */
#include "app/catalogue/game_card.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QMouseEvent>
#include <QTouchEvent>

#include <cmath>

namespace {
// A move must exceed this to count as a drag: (6, 5) is about 7.8 and still a tap, (6, 6) is about
// 8.5 and a drag.
constexpr double kDragSlop = 8.0;

// A fixed-size place in the strip's row: not empty, so the row puts its spacing
// between places as between widgets.
class Place : public QLayoutItem {
public:
    explicit Place(QSize size) : size_(size) {}
    QSize sizeHint() const override { return size_; }
    QSize minimumSize() const override { return size_; }
    QSize maximumSize() const override { return size_; }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect &r) override { rect_ = r; }
    QRect geometry() const override { return rect_; }
    bool isEmpty() const override { return false; }
    // Centred in what the row gives, as a fixed-size widget is.
    QRect placed() const
    {
        // Halves are whole numbers, so an odd remainder goes to the right or the bottom: a 21 px
        // badge in a place 24 high has 1 px above it and 2 below.
        return QRect(rect_.x() + (rect_.width() - size_.width()) / 2, rect_.y() + (rect_.height() - size_.height()) / 2,
                     size_.width(), size_.height());
    }

private:
    QSize size_;
    QRect rect_;
};
} // namespace

CardTitle::Measured CardTitle::measured_for() const
{
    // Taken afresh at each query and compared, so no setter of the label has to announce a change.
    return {text(), font(), wordWrap(), margin(), indent(), contentsMargins()};
}

int CardTitle::heightForWidth(int width) const
{
    const Measured now = measured_for();
    // The heights are valid for one state of the label only; a new text or font empties the whole
    // list.
    if (!(now == measured_)) {
        measured_ = now;
        heights_.clear();
    }
    // Eight pairs at most, so a plain search will do. The oldest stands first and is the one
    // dropped when a ninth width comes.
    for (const auto &[w, h] : heights_)
        if (w == width)
            return h;
    const int height = QLabel::heightForWidth(width);
    // A window resized by hand asks for ever new widths: only the last few are kept.
    if (heights_.size() >= 8)
        heights_.erase(heights_.begin());
    heights_.emplace_back(width, height);
    return height;
}

LaunchButton::LaunchButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

GameCard::GameCard(Main *host, std::function<void()> launch, QWidget *parent)
    : BoxWidget(BoxStyle{}, parent), host_(host), launch_(std::move(launch))
{
    // A dynamic property, by which style sheets or searches can tell cards from other boxes.
    setProperty("game_card", true);
    setAttribute(Qt::WA_Hover);
    launch_button_ = new LaunchButton(this);
    launch_button_->setObjectName(QStringLiteral("LaunchGame"));
    launch_button_->setCursor(Qt::PointingHandCursor);
    launch_button_->setAttribute(Qt::WA_AcceptTouchEvents);
    // Focus, touch and mouse events go to the button, not to the card beneath it; the filter is
    // how the card gets to see them.
    launch_button_->installEventFilter(this);
    // A click comes after the release, so the filter has already seen the press and the moves when
    // pressed() runs.
    connect(launch_button_, &QAbstractButton::clicked, this, &GameCard::pressed);
    update_highlight();
}

void GameCard::resizeEvent(QResizeEvent *event)
{
    BoxWidget::resizeEvent(event);
    // The button is in no layout, so its size is set by hand here. Raising it keeps it above
    // contents added to the card later.
    if (launch_button_) {
        launch_button_->setGeometry(rect());
        launch_button_->raise();
    }
}

void GameCard::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update_highlight();
    BoxWidget::enterEvent(event);
}

void GameCard::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update_highlight();
    BoxWidget::leaveEvent(event);
}

// Sets the whole box style anew from the host's palette, so a changed palette shows after the next
// call. Lit and unlit differ in the border colour only; radius and margins stay equal, so the
// contents do not shift on hover.
void GameCard::update_highlight()
{
    if (!host_)
        return;
    // Once touch is in use, neither hover nor focus lights a card, as a tap can leave both behind
    // with no pointer there.
    const bool lit = !host_->touch_navigation && (hovered_ || (launch_button_ && launch_button_->hasFocus()));
    BoxStyle style;
    style.fill = host_->palette.surface;
    style.fill.setAlphaF(0.78f);
    style.radius = 10;
    style.margins = QMargins(10, 10, 10, 10);
    if (lit) {
        style.border = host_->palette.accent;
    } else {
        style.border = host_->palette.line;
        style.border.setAlphaF(0.5f);
    }
    setBoxStyle(style);
}

bool GameCard::eventFilter(QObject *watched, QEvent *event)
{
    // The card only watches: no branch ends the handling itself, and each event goes on to the
    // base filter.
    if (watched != launch_button_)
        return BoxWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update_highlight();
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        host_->touch_navigation = true;
        update_highlight();
        break;
    // The button leaves touches to Qt, which turns them into mouse events marked as
    // synthesized; those carry the drag.
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Either sign is enough: a mouse event that Qt made from a touch, or one whose device is a
        // touch screen. A real mouse leaves the drag state untouched.
        const bool fromTouch = mouse->source() != Qt::MouseEventNotSynthesized ||
                               mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
        if (!fromTouch)
            break;
        host_->touch_navigation = true;
        if (event->type() == QEvent::MouseButtonPress) {
            press_point_ = mouse->position();
            // A new touch starts clean; a drag that ended without a click would otherwise swallow
            // the next tap.
            dragged_ = false;
        } else {
            const QPointF d = mouse->position() - press_point_;
            // Once set, the flag holds for the rest of the gesture, so sliding back to the
            // starting point does not make it a tap again.
            if (!dragged_ && std::hypot(d.x(), d.y()) > kDragSlop) {
                dragged_ = true;
                launch_button_->clearFocus();
            }
        }
        update_highlight();
        break;
    }
    default:
        break;
    }
    return BoxWidget::eventFilter(watched, event);
}

void GameCard::paintEvent(QPaintEvent *event)
{
    BoxWidget::paintEvent(event);
    // Painted after the box, whose fill would otherwise cover the icons.
    if (mode_strip_) {
        QPainter p(this);
        mode_strip_->paint(p, *this);
    }
}

void GameCard::pressed()
{
    // The click that ends a drag is used up here, and the flag is cleared so that the next click
    // launches.
    if (dragged_) {
        dragged_ = false;
        return;
    }
    if (launch_)
        launch_();
}

ModeStrip::ModeStrip(std::vector<Icon> icons, bool badge, const QColor &accent)
    : icons_(std::move(icons)), badge_(badge), accent_(accent), row_(new QHBoxLayout)
{
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(SPACING);
    // Equal stretches at both ends centre the places and take no spacing themselves. Two 24 px
    // icons and the badge need 24 + 8 + 24 + 8 + 21 = 85 px.
    row_->addStretch(1);
    for (const Icon &icon : icons_)
        row_->addItem(new Place(icon.shown));
    if (badge_)
        row_->addItem(new Place(QSize(BADGE, BADGE)));
    row_->addStretch(1);
}

ModeStrip::~ModeStrip()
{
    // The row sits on no widget that would free it; deleting it also deletes the places it holds.
    delete row_;
}

// As a layout takes a widget of the row's hints, at least LEAST_HEIGHT high, that
// expands across (the row of labels between two stretches did) and grows as needed
// downwards.
QSize ModeStrip::sizeHint() const
{
    return row_->sizeHint().expandedTo(row_->minimumSize()).expandedTo(QSize(0, LEAST_HEIGHT));
}

QSize ModeStrip::minimumSize() const
{
    return {row_->minimumSize().width(), LEAST_HEIGHT};
}

QSize ModeStrip::maximumSize() const
{
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

Qt::Orientations ModeStrip::expandingDirections() const
{
    return Qt::Horizontal;
}

void ModeStrip::setGeometry(const QRect &rect)
{
    // Only noted here; the row is laid out when places() is called.
    geometry_ = rect;
}

std::vector<QRect> ModeStrip::places() const
{
    // Laid out from the origin, so the results are relative to the strip's corner, which paint()
    // adds. The cast passes over the two stretches and leaves the icons in their order with the
    // badge last, an order paint() indexes by.
    row_->setGeometry(QRect(QPoint(), geometry_.size()));
    std::vector<QRect> out;
    for (int i = 0; i < row_->count(); ++i)
        if (auto *place = dynamic_cast<Place *>(row_->itemAt(i)))
            out.push_back(place->placed());
    return out;
}

void ModeStrip::paint(QPainter &p, const QWidget &host)
{
    const std::vector<QRect> at = places();
    const qreal ratio = host.devicePixelRatioF();
    const QPoint corner = geometry_.topLeft();
    // Each part from the painter's first state, as a widget of its own painted it.
    p.save();
    p.translate(corner);
    // Moving to a screen with another pixel ratio makes the icons anew; otherwise each repaint
    // reuses them.
    if (drawn_ratio_ != ratio || drawn_.size() != icons_.size()) {
        // What a label with scaled contents paints: the picture at its device size,
        // made once for the pixel ratio.
        drawn_.clear();
        for (const Icon &icon : icons_) {
            QImage image = icon.pixmap.toImage();
            const QSize device = icon.shown * ratio;
            // An icon shown at 20x20 needs 30x30 pixels at ratio 1.5. A picture that already has
            // the device size is left unscaled and so stays sharp.
            if (image.size() != device)
                image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(ratio);
            drawn_.push_back(QPixmap::fromImage(image));
        }
        drawn_ratio_ = ratio;
    }
    for (size_t i = 0; i < drawn_.size() && i < at.size(); ++i)
        host.style()->drawItemPixmap(&p, at[i], Qt::AlignLeft | Qt::AlignVCenter, drawn_[i]);
    p.restore();
    if (!badge_ || at.size() <= icons_.size())
        return;
    // The icons take the places 0 to n - 1, so the badge is at index n.
    const QRect badge = at[icons_.size()];
    p.save();
    BoxStyle style;
    style.fill = Qt::transparent;
    style.radius = 6;
    style.border = accent_;
    p.translate(corner + badge.topLeft());
    BoxWidget::paint(p, QRect(QPoint(), badge.size()), style);
    p.restore();
    p.save();
    p.translate(corner + badge.topLeft());
    p.setFont(Fonts::BOLD(11));
    // A copy, so the accent colours this one letter and the host's own palette stays as it is.
    QPalette letter = host.palette();
    letter.setColor(QPalette::WindowText, accent_);
    host.style()->drawItemText(&p, QRect(QPoint(), badge.size()), Qt::AlignCenter | Qt::TextForceLeftToRight, letter,
                               host.isEnabled(), QStringLiteral("Б"), QPalette::WindowText);
    p.restore();
}
