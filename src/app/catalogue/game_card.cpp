#include "app/catalogue/game_card.h"

#include "app/shell/main_window.h"

#include <QEvent>
#include <QPushButton>
#include <QMouseEvent>
#include <QTouchEvent>

#include <cmath>

namespace {
constexpr double kDragSlop = 8.0;
}

GameCard::GameCard(Main *host, std::function<void()> launch, QWidget *parent)
    : BoxWidget(BoxStyle{}, parent), host_(host), launch_(std::move(launch))
{
    setProperty("game_card", true);
    setAttribute(Qt::WA_Hover);
    launch_button_ = new QPushButton(this);
    launch_button_->setObjectName(QStringLiteral("LaunchGame"));
    launch_button_->setCursor(Qt::PointingHandCursor);
    launch_button_->setFlat(true);
    // Boxless by the window's own sheet (sheet_rules): a sheet per card would be
    // parsed and polished again for every card each time the catalogue is built.
    launch_button_->setAttribute(Qt::WA_AcceptTouchEvents);
    launch_button_->installEventFilter(this);
    connect(launch_button_, &QPushButton::clicked, this, &GameCard::pressed);
    update_highlight();
}

QString GameCard::sheet_rules()
{
    return QStringLiteral("QPushButton#LaunchGame, QPushButton#LaunchGame:hover, QPushButton#LaunchGame:pressed, "
                          "QPushButton#LaunchGame:focus, QPushButton#LaunchGame:disabled "
                          "{ background: transparent; border: none; padding: 0; }\n");
}

void GameCard::resizeEvent(QResizeEvent *event)
{
    BoxWidget::resizeEvent(event);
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

void GameCard::update_highlight()
{
    if (!host_)
        return;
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
        const bool fromTouch = mouse->source() != Qt::MouseEventNotSynthesized ||
                               mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
        if (!fromTouch)
            break;
        host_->touch_navigation = true;
        if (event->type() == QEvent::MouseButtonPress) {
            press_point_ = mouse->position();
            dragged_ = false;
        } else {
            const QPointF d = mouse->position() - press_point_;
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

void GameCard::pressed()
{
    if (dragged_) {
        dragged_ = false;
        return;
    }
    if (launch_)
        launch_();
}
