/*
 * Builds a tree of labels once in the constructor, then refreshes it from the JSON game state. The
 * update writes texts straight into the labels, but keeps the bar shares and the health colour in
 * members and asks for a repaint. Painting reads those members and draws the background and both
 * bars itself. The layout holds only empty slots for the bars, so their place and width follow the
 * layout while their look comes from the paint code.
 */
#include "games/survival/survival_hud.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "foundation/json_fields.h"
#include "games/survival/survival_rules.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

using nlohmann::json;

namespace {

// The label starts without a parent; the layout it is added to hands it to the panel, which then
// owns it.
QLabel *text(const QString &value, int size, bool bold, QColor ink = QColor(0xe8f1f5))
{
    auto *label = new QLabel(value);
    label->setFont(bold ? Fonts::BOLD(size) : Fonts::FONT(size));
    // Left on automatic detection, Qt would render a value that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ink);
    label->setPalette(pal);
    return label;
}

// Reserves 7 px of height in the layout and paints nothing itself, so the bar drawn by the parent
// beneath it stays visible.
QWidget *bar_slot()
{
    auto *slot = new QWidget;
    slot->setFixedHeight(7);
    return slot;
}

// Fractions are cut and negative times count as zero: 125.9 becomes 125 and reads 02:05. Minutes
// never roll over into hours, so 6000 seconds read 100:00.
QString clock(double seconds)
{
    const int whole = int(std::max(0.0, seconds));
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

SurvivalHUD::SurvivalHUD(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SurvivalHUD"));
    // Mouse events go through the panel and its child labels to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto *bars = new QHBoxLayout;
    bars->setSpacing(14);
    auto *health = new QVBoxLayout;
    health->setSpacing(2);
    health->addWidget(text(QStringLiteral("Здоровье"), 11, false, DialogInks::fixed().panel_muted));
    health_value = text(QStringLiteral("100 / 100"), 13, true);
    health->addWidget(health_value);
    health_slot = bar_slot();
    health->addWidget(health_slot);
    auto *level = new QVBoxLayout;
    level->setSpacing(2);
    level_label = text(QStringLiteral("Уровень 1"), 12, true);
    level->addWidget(level_label);
    xp_value = text(QStringLiteral("0 / 12"), 13, true);
    level->addWidget(xp_value);
    xp_slot = bar_slot();
    level->addWidget(xp_slot);
    bars->addLayout(health, 1);
    bars->addLayout(level, 1);
    column->addLayout(bars);

    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain QWidget does not paint its Window colour unless this is set, and the divider would
    // stay invisible.
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, QColor(0x345a69));
    divider->setPalette(pal);
    column->addWidget(divider);

    auto *metrics = new QHBoxLayout;
    // Takes the member pointer by reference, so one call both creates the value label and stores
    // it for later updates. An empty caption adds no label, which leaves the time cell with its
    // value alone.
    const auto metric = [&](const QString &caption, QPointer<QLabel> &value, const QString &initial) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(0);
        if (!caption.isEmpty()) {
            QLabel *c = text(caption, 11, false, DialogInks::fixed().panel_muted);
            c->setAlignment(Qt::AlignHCenter);
            cell->addWidget(c);
        }
        value = text(initial, 12, true);
        value->setAlignment(Qt::AlignHCenter);
        cell->addWidget(value);
        metrics->addLayout(cell, 1);
    };
    metric(QString(), time_value, QStringLiteral("00:00"));
    time_value->setToolTip(QStringLiteral("Время забега"));
    metric(QStringLiteral("Этап"), stage_value, QStringLiteral("1"));
    metric(QStringLiteral("Враги"), enemies_value, QStringLiteral("0"));
    metric(QStringLiteral("Убийств"), kills_value, QStringLiteral("0"));
    column->addLayout(metrics);

    notice = text(QString(), 12, false, QColor(0xf1b8bf));
    notice->setWordWrap(true);
    // A hidden widget takes no room in the layout, so the notice claims space only while it is
    // shown.
    notice->hide();
    column->addWidget(notice);
}

void SurvivalHUD::update_state(const json &state, const json &p, int enemy_limit)
{
    const double hp = SurvivalRules::num(p, "hp"), health = SurvivalRules::num(p, "health", 1);
    // The divisor is at least 1, so a zero maximum cannot divide by zero, and the clamp keeps the
    // fill inside its slot.
    health_share = std::clamp(hp / std::max(1.0, health), 0.0, 1.0);
    const double share = hp / std::max(1.0, health);
    // Both limits belong to the lower band: with a maximum of 120, 30 hp (0.25) is red, 60 hp
    // (0.5) is amber and 61 hp is green.
    health_colour = share <= 0.25 ? QColor(0xf17b87) : share <= 0.5 ? QColor(0xe8bc72) : QColor(0x68d4a4);
    // Rounding up keeps a hero with 0.2 hp from reading as 0 while still alive.
    health_value->setText(QStringLiteral("%1 / %2").arg(int(std::ceil(hp))).arg(int(std::lround(health))));
    const double xp = SurvivalRules::num(state, "xp"), need = SurvivalRules::num(state, "need", 12);
    xp_share = need > 0 ? std::clamp(xp / need, 0.0, 1.0) : 0;
    level_label->setText(QStringLiteral("Уровень %1").arg(SurvivalRules::whole(state, "level")));
    xp_value->setText(QStringLiteral("%1 / %2").arg(int(xp)).arg(int(need)));
    xp_value->setToolTip(QStringLiteral("Опыт: %1 из %2 до следующего уровня").arg(int(xp)).arg(int(need)));
    time_value->setText(clock(SurvivalRules::num(state, "time")));
    stage_value->setText(QString::number(SurvivalRules::whole(state, "stage")));
    // Counts entries with hp above zero, so dead enemies still in the array are left out; without
    // an array the count stays 0.
    int alive = 0;
    if (state.contains("enemies") && state["enemies"].is_array())
        for (const json &e : state["enemies"])
            alive += SurvivalRules::num(e, "hp") > 0;
    enemies_value->setText(QStringLiteral("%1/%2").arg(alive).arg(enemy_limit));
    kills_value->setText(QString::number(SurvivalRules::whole(state, "kills")));
    const bool fallen = hp <= 0 && JsonFields::string_or(state, "phase") != "ended";
    notice->setVisible(fallen);
    if (fallen)
        notice->setText(QStringLiteral("Вы погибли · Воскрешение %1 / 5 с")
                            .arg(SurvivalRules::num(p, "revive"), 0, 'f', 1));
    // The labels repaint themselves on a new text, but the bars are drawn by this widget and need
    // a request of their own.
    update();
}

void SurvivalHUD::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x192e39));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const auto draw_bar = [&](QWidget *slot, double share, const QColor &fill) {
        if (!slot)
            return;
        // Read anew on each paint, so the bars follow a resize. The slot's origin is mapped into
        // panel coordinates, where the painter works.
        const QRectF r(slot->mapTo(this, QPoint(0, 0)), slot->size());
        p.setBrush(QColor(0x0d1a21));
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * share, r.height()), 3, 3);
    };
    draw_bar(health_slot, health_share, health_colour);
    draw_bar(xp_slot, xp_share, QColor(0x5fd3e6));
}
