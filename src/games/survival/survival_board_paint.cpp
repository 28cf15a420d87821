// Drawing and input of the survival view.
#include "games/survival/survival_board.h"

#include "foundation/json_fields.h"
#include "games/survival/survival_rules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

const json &items(const json &s, const char *key)
{
    static const json empty = json::array();
    const auto it = s.find(key);
    return it != s.end() && it->is_array() ? *it : empty;
}

void bar(QPainter &p, QPointF centre, double width, double height, double share, const QColor &fill)
{
    // The given y is the top edge of the bar, and x its middle. The share is clamped below, so hit
    // points above the maximum cannot spill past the background.
    const QRectF back(centre.x() - width / 2, centre.y(), width, height);
    p.fillRect(back, QColor(0, 0, 0, 150));
    p.fillRect(QRectF(back.left(), back.top(), width * std::clamp(share, 0.0, 1.0), height), fill);
}

QColor tint(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

void SurvivalBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The world scale depends on the widget size, so it is renewed here without waiting for the
    // next frame.
    update_field();
}

void SurvivalBoard::paintEvent(QPaintEvent *)
{
    if (width() < 80 || height() < 80)
        return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0x090d13));
    update_field();
    // The drawing methods below dereference state without a null check and rely on this test.
    if (!state || !state->is_object())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    // Order sets the layers: ground first, then enemies, heroes and shots, with the stick on top
    // of the world.
    terrain.render(p, camera, field, scale_world, SurvivalRules::B().world_size);
    draw_enemies(p);
    draw_heroes(p);
    draw_shots(p);
    draw_stick(p);
}

void SurvivalBoard::draw_enemies(QPainter &p)
{
    for (const json &e : items(*state, "enemies")) {
        // The clamp keeps the index inside enemies_ and SIZE_FACTORS; a kind of 7 is drawn as kind
        // 3.
        const int kind = std::clamp(int(SurvivalRules::whole(e, "kind")), 0, 3);
        const Enemy &model = *enemies_[size_t(kind)];
        const double h = model.height();
        const QPointF at = screen_point(shown("enemies", e));
        // The point is at the feet, so the margin includes the full height: a tall enemy standing
        // just below the lower edge still shows its upper body.
        const double margin = (h + 20) * zoom;
        if (!field.adjusted(-margin, -margin, margin, margin).contains(at))
            continue;
        const double w = 28 * Enemy::SIZE_FACTORS[size_t(kind)] * zoom;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 61));
        p.drawEllipse(at, 0.6 * w, 0.15 * w);
        const auto actor = enemy_actors.find(SurvivalRules::whole(e, "id"));
        // Stands in for an enemy that is in the state but has not been animated yet, as when a
        // paint comes before the next frame.
        static const json fresh{{"facing", 1.0}, {"time", 0.0}, {"hold", 0.0}, {"attack_age", -1.0}, {"windup", 0.0}};
        model.render(p, at, actor != enemy_actors.end() ? actor->second : fresh, zoom);
        // The tiny floor avoids dividing by a zero maximum. With 30 of 40 hit points the bar is
        // filled to 0.75.
        const double health = std::max(1e-9, SurvivalRules::num(e, "health", 1));
        bar(p, at - QPointF(0, (h + 6) * zoom), w, 2, SurvivalRules::num(e, "hp") / health, QColor(0xe0, 0x5a, 0x5a));
    }
}

void SurvivalBoard::draw_heroes(QPainter &p)
{
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    for (const json &hero : items(*state, "players")) {
        const int seat = int(SurvivalRules::whole(hero, "seat"));
        const QPointF at = screen_point(shown("players", hero));
        const bool alive = SurvivalRules::num(hero, "hp") > 0;
        const bool present = SurvivalRules::flag(hero, "online", true);
        const double margin = 80 * zoom;
        // The own hero is exempt from this test and is drawn wherever it stands.
        if (seat != own_seat && !field.adjusted(-margin, -margin, margin, margin).contains(at)) {
            if (alive && present) {
                // Where a teammate off screen is: a short stroke at the rim, pointing outward.
                const QRectF inner = field.adjusted(16, 16, -16, -16);
                // Clamping moves the point to the nearest spot of the inset field. In an 800 by
                // 600 view a teammate at (1000, 300) gives the edge point (784, 300), and the
                // stroke runs from x = 778 to 790.
                const QPointF edge(std::clamp(at.x(), inner.left(), inner.right()),
                                   std::clamp(at.y(), inner.top(), inner.bottom()));
                QPointF out = edge - field.center();
                const double l = std::hypot(out.x(), out.y());
                out = l > 0 ? out / l : QPointF(1, 0);
                p.setPen(QPen(QColor(0x9fd8f0), 3, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(edge - out * 6, edge + out * 6);
                p.setPen(Qt::white);
                p.drawText(edge + QPointF(4, 4), QString::number(seat));
            }
            continue;
        }
        const auto found = actors.find(seat);
        const HeroActor a = found != actors.end() ? found->second : HeroActor();
        const bool archer = JsonFields::string_or(hero, "hero") == "archer";
        if (!alive) {
            // This radius scales with the world, not with zoom alone, so the circle covers 75
            // world units on the ground at any widget size.
            const double radius = 75 * scale_world;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x60, 0xd8, 0xe8, 40));
            p.drawEllipse(at, radius, radius);
            const double share = std::clamp(SurvivalRules::num(hero, "revive") / 5.0, 0.0, 1.0);
            p.setPen(QPen(QColor(0x7fe6f2), 3));
            p.setBrush(Qt::NoBrush);
            // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc
            // therefore starts at the top and, being negative, runs clockwise: a revive value of 2
            // gives a share of 0.4, or 144 degrees.
            p.drawArc(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius), 90 * 16, int(-share * 360 * 16));
            p.setOpacity(0.8);
            const QColor grey = tint(0.7, 0.75, 0.8);
            if (archer)
                archer_->render(p, at, a.facing, a.time, false, -1, grey, true, 0, a.attack_span, zoom);
            else
                mage_->render(p, at, a.facing, a.time, false, -1, grey, true, 0, a.attack_span, zoom);
            // The painter is shared with everything drawn after this, so the opacity has to go
            // back to full here and in the branch for living heroes.
            p.setOpacity(1);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 61));
            p.drawEllipse(at, 9 * zoom, 2.25 * zoom);
            if (seat == own_seat) {
                p.setPen(QPen(QColor(0x9fe8ff), 1.2));
                p.setBrush(Qt::NoBrush);
                const double r = 10 * zoom;
                // The half turn from 180 degrees passes through the bottom, which leaves the front
                // half of a flat ring around the feet. It marks the own hero.
                p.drawArc(QRectF(at.x() - r, at.y() - r / 2, 2 * r, r), 180 * 16, 180 * 16);
            }
            double opacity = present ? 1.0 : 0.75;
            // Invulnerability overrides the fading for an absent player, so a hero with both is
            // drawn at 0.65.
            if (SurvivalRules::num(hero, "invuln") > 0)
                opacity = 0.65;
            p.setOpacity(opacity);
            const QColor colour = present ? QColor(Qt::white) : tint(0.6, 0.65, 0.7);
            if (archer)
                archer_->render(p, at, a.facing, a.time, a.moving(), a.attack_age, colour, false, a.windup, a.attack_span, zoom);
            else
                mage_->render(p, at, a.facing, a.time, a.moving(), a.attack_age, colour, false, a.windup, a.attack_span, zoom);
            p.setOpacity(1);
            const double health = std::max(1e-9, SurvivalRules::num(hero, "health", 1));
            bar(p, at - QPointF(0, 71 * zoom), 28 * zoom, 3, SurvivalRules::num(hero, "hp") / health, QColor(0x68d4a4));
        }
        p.setPen(Qt::white);
        const QString number = QString::number(seat);
        // The number sits above the health bar of a standing hero, whose bar is at 71; a fallen
        // one has no bar, so its number moves down to 23.
        const double lift = (alive ? 76 : 23) * zoom;
        p.drawText(QRectF(at.x() - 20, at.y() - lift - 14, 40, 14), Qt::AlignCenter, number);
    }
}

void SurvivalBoard::draw_shots(QPainter &p)
{
    const json &players = items(*state, "players");
    for (const json &shot : items(*state, "shots")) {
        const long long owner = SurvivalRules::whole(shot, "owner");
        // Shots without a positive owner come from enemies: they fly along their own dx and dy and
        // need no target, unlike hero shots.
        if (owner <= 0) {
            const QPointF at = screen_point(shown("shots", shot));
            const double m = 40 * zoom;
            if (!field.adjusted(-m, -m, m, m).contains(at))
                continue;
            // The picture belongs to the kind 3 model; if it was not loaded, the shot is skipped.
            const auto sword = enemies_[3]->images.constFind(QStringLiteral("Sword.png"));
            if (sword == enemies_[3]->images.constEnd())
                continue;
            const double angle = std::atan2(SurvivalRules::num(shot, "dy"), SurvivalRules::num(shot, "dx"));
            p.save();
            p.translate(at - QPointF(0, 18 * zoom));
            // Screen y grows downward and Qt rotates clockwise for positive angles, so the angle
            // needs no sign change: dx 0 and dy 1 turn the sword by 90 degrees to point down.
            p.rotate(angle * 180 / M_PI);
            p.scale(zoom, zoom);
            // The sword reaches 28 units behind the shot's point and 10 ahead of it.
            p.drawImage(QRectF(-28, -6.08, 38, 12.16), *sword);
            p.restore();
            continue;
        }
        QPointF at, dir;
        if (!arrow_visual(shot, at, dir))
            continue;
        const double m = 20 * zoom;
        if (!field.adjusted(-m, -m, m, m).contains(at))
            continue;
        // The shot carries no hero type, so it is looked up by seat; if the owner is no longer
        // among the players, the mage's projectile is used.
        bool archer = false;
        for (const json &hero : players)
            if (SurvivalRules::whole(hero, "seat") == owner)
                archer = JsonFields::string_or(hero, "hero") == "archer";
        if (!archer) {
            mage_->render_projectile(p, at, zoom);
            continue;
        }
        p.save();
        // The arrow is built pointing right with its tip at the origin, so the shot's point is the
        // tip and the shaft and feathers trail behind it to -22.
        p.translate(at);
        p.rotate(std::atan2(dir.y(), dir.x()) * 180 / M_PI);
        p.scale(zoom, zoom);
        p.setPen(QPen(QColor(0x6b4a2b), 1.6));
        p.drawLine(QPointF(-19, 0), QPointF(-11, 0));
        p.setPen(QPen(QColor(0xc9a66b), 1.6));
        p.drawLine(QPointF(-11, 0), QPointF(-4, 0));
        QPainterPath head;
        head.moveTo(0, 0);
        head.lineTo(-5, -2.6);
        head.lineTo(-5, 2.6);
        head.closeSubpath();
        p.fillPath(head, QColor(0xdfe7ea));
        p.setPen(QPen(QColor(0xf2f2f2), 1.2));
        p.drawLine(QPointF(-19, 0), QPointF(-22, -3));
        p.drawLine(QPointF(-19, 0), QPointF(-22, 3));
        p.restore();
    }
}

void SurvivalBoard::draw_stick(QPainter &p)
{
    if (!state->is_object() || JsonFields::string_or(*state, "phase") != "running" || SurvivalRules::flag(*state, "paused", false))
        return;
    // At rest the stick waits near the lower left corner; during a drag it is centred on the place
    // where the press began.
    const QPointF at = finger != -1 ? origin : QPointF(68, height() - 72);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(at, STICK_RADIUS, STICK_RADIUS);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    // The stick vector is at most 1 long, so the knob moves up to 32 pixels from the centre.
    p.drawEllipse(at + stick * 32, 18, 18);
}

void SurvivalBoard::set_stick(QPointF at)
{
    QPointF v = (at - origin) / STICK_RADIUS;
    const double l = std::hypot(v.x(), v.y());
    // Longer drags are shortened to length 1 with their direction kept: 22 pixels to the right
    // give 0.5, 88 pixels give 1. A short drag thus yields a partial deflection.
    if (l > 1)
        v /= l;
    stick = v;
    update();
}

void SurvivalBoard::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    // Angle deltas count 120 per wheel notch. Smooth devices send small fractions, which are
    // raised to 0.1: a delta of 6 is 0.05 notches and changes the zoom by 0.015. Purely sideways
    // scrolling leaves the zoom alone.
    if (notches != 0)
        change_zoom((notches > 0 ? 1 : -1) * std::max(std::abs(notches), 0.1));
    event->accept();
}

void SurvivalBoard::mousePressEvent(QMouseEvent *event)
{
    // Touch already moved the stick; its synthesised mouse events must not move it twice.
    if (event->source() != Qt::MouseEventNotSynthesized) {
        event->ignore();
        return;
    }
    // The stick has one holder at a time, so the mouse can take it only while neither a finger nor
    // the mouse has it.
    if (event->button() == Qt::LeftButton && finger == -1) {
        finger = -2;
        origin = event->position();
        stick = QPointF();
        update();
    }
    event->accept();
}

void SurvivalBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (event->source() == Qt::MouseEventNotSynthesized && finger == -2)
        set_stick(event->position());
    event->accept();
}

void SurvivalBoard::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the release of the button that took the stick lets it go; releasing another button
    // during a drag changes nothing.
    if (event->source() == Qt::MouseEventNotSynthesized && event->button() == Qt::LeftButton && finger == -2) {
        clear_input();
        update();
    }
    event->accept();
}

bool SurvivalBoard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        for (const QEventPoint &point : touch->points()) {
            const int id = point.id();
            // The first finger to press claims the stick, and its press point becomes the centre.
            // Further fingers fail the id tests and are ignored until it is released.
            if (point.state() == QEventPoint::Pressed && finger == -1) {
                finger = id;
                origin = point.position();
                stick = QPointF();
            } else if (point.state() == QEventPoint::Released && finger == id) {
                clear_input();
            } else if (point.state() == QEventPoint::Updated && finger == id) {
                set_stick(point.position());
            }
        }
        // A cancelled sequence need not report a released point, so without this the stick could
        // stay deflected and finger would block the next press.
        if (event->type() == QEvent::TouchCancel)
            clear_input();
        update();
        // Accepting the begin event is what makes Qt deliver the later updates and the end of the
        // same touch to this widget.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}
