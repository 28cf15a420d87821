/*
 * Puts together small controls from plain Qt widgets and the shared kit of Main. They keep no copy
 * of a setting: the on/off value is the checked flag of the button, and the switch picture reads
 * it while painting. Storing the value is left to the caller, who connects to the button's own
 * signal.
 */
#include "app/catalogue/table_detail_widgets.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/icon_art.h"
#include "app/ui/shell_widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The on/off picture: a 40 x 20 track with round ends and a knob of radius 8
// whose centre sits 10 px from the end it leans to.
class SwitchPicture : public QWidget {
public:
    explicit SwitchPicture(QPushButton *owner) : owner_(owner)
    {
        // The track is 20 px high and starts at y = 1, which leaves a pixel above and below for
        // its smoothed edge.
        setFixedSize(40, 22);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The state is read from the button on each paint; with the button gone the picture shows
        // off.
        const bool on = owner_ && owner_->isChecked();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(on ? QColor(0xd5dde2) : QColor(0x3a4a55));
        p.drawRoundedRect(QRectF(0, 1, 40, 20), 10, 10);
        p.setBrush(Qt::white);
        // On, the centre is at 40 - 10 = 30 and the knob covers 22 to 38; off, it is at 10 and
        // covers 2 to 18. The height 11 is the middle of the track, 1 + 10.
        p.drawEllipse(QPointF(on ? 30 : 10, 11), 8, 8);
    }

private:
    QPointer<QPushButton> owner_;
};

class ChevronCombo : public QComboBox {
public:
    explicit ChevronCombo(const QColor &ink) : ink_(ink) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The styled box and its text are painted first, so the chevron lies on top of them.
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink_, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // In a box of 170 x 40 the centre is at (154, 20) and the chevron spans 150 to 158. That
        // is inside the 26 px which the chess clock's style sheet sets aside for the arrow, from
        // 144 on.
        const QPointF c(width() - 16, height() / 2.0);
        p.drawPolyline(QPolygonF({c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)}));
    }

private:
    QColor ink_;
};

} // namespace

QComboBox *table_detail_drop_down(const QColor &ink)
{
    return new ChevronCombo(ink);
}

QPushButton *table_detail_reset_button(Main *h, std::function<void()> action)
{
    QPushButton *button = h->_button(QStringLiteral("Сбросить"), std::move(action));
    button->setObjectName(QStringLiteral("ResetSudokuStats"));
    button->setFont(Fonts::FONT(12));
    button->setFixedHeight(32);
    button->setMinimumHeight(32);
    const QPixmap white = h->_icon(QStringLiteral("reset"), 22);
    // The icon uses the same muted and accent colours as the text in the style sheet below.
    button->setIcon(IconArt::stateIcon(white, h->palette.muted, h->palette.accent, h->palette.muted));
    button->setIconSize(QSize(18, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0 4px; color: %1; }"
                                         "QPushButton:hover { color: %2; }")
                              .arg(cssColor(h->palette.muted), cssColor(h->palette.accent)));
    return button;
}

// The row is a checkable button with a layout inside it. The button has no text of its own, hence
// the accessible name.
QPushButton *table_detail_rule_toggle(Main *h, const QString &title, const QString &icon, bool on)
{
    auto *button = new QPushButton;
    button->setCheckable(true);
    // Set before a caller can connect to toggled, so the starting state is not reported as a
    // change.
    button->setChecked(on);
    button->setFixedHeight(52);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(title);
    const QColor fill = h->palette.card;
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid transparent; border-radius: 10px;"
                                         " padding: 0; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:focus { border: 1px solid %3; }")
                              .arg(cssColor(fill), cssColor(mixColors(fill, Qt::white, 0.04)), cssColor(h->palette.accent)));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    auto *picture = new QLabel;
    picture->setFixedSize(26, 26);
    const QPixmap art = IconArt::tinted(h->_icon(icon, 26), h->palette.text);
    // Without art the label stays empty but keeps its fixed 26 px, so the titles of the rows still
    // line up.
    if (!art.isNull())
        picture->setPixmap(art.scaled(QSize(26, 26) * button->devicePixelRatioF(), Qt::KeepAspectRatio,
                                      Qt::SmoothTransformation));
    row->addWidget(picture, 0, Qt::AlignVCenter);
    QLabel *label = h->_label(title, 14);
    row->addWidget(label, 1, Qt::AlignVCenter);
    auto *track = new SwitchPicture(button);
    row->addWidget(track, 0, Qt::AlignVCenter);
    // Clicks on the picture, title or switch must count as clicks on the button. The loop comes
    // after the widgets are added to the layout, because that is what makes them children of the
    // button.
    for (QWidget *child : button->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture is the context of the connection, which therefore ends with it.
    QObject::connect(button, &QPushButton::toggled, track, [track] { track->update(); });
    return button;
}
