// Writes the survival game's cut-out figures: the part images, drawn with vector
// shapes, and the motion files whose clips swing them. Run from the source tree:
//   build/art_survival_figures assets/survival
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// The colours of one figure. The same Look goes into each image of that figure, so the parts match
// once a clip puts them together. The face and the arrow have fixed colours and ignore it.
struct Look {
    QColor skin, cloth, trim, legs, weapon;
    double width; // body breadth factor
};

// Shapes of the parts in their own frames: the origin is the joint the part turns on.
struct Shape {
    const char *part;
    QRectF rect;
};

// Each rect is left, top, width and height around the joint at (0, 0). An arm reaches down to y
// 112, the distance at which frame_of hangs the hand from the shoulder, and a leg reaches y 170,
// which puts the sole on the ground from a hip at -170. A new size here needs those numbers
// changed too.
const Shape SHAPES[] = {
    {"Body", {-62, -95, 124, 190}}, {"Head", {-78, -150, 156, 150}}, {"Face", {-52, -112, 104, 84}},
    {"Left Arm", {-17, -6, 34, 118}}, {"Right Arm", {-17, -6, 34, 118}}, {"Left Hand", {-20, -20, 40, 40}},
    {"Right Hand", {-20, -20, 40, 40}}, {"Left Leg", {-22, -6, 44, 176}}, {"Right Leg", {-22, -6, 44, 176}},
};

// Matches by prefix, so "Left Arm.png" and "Left Arm - R View.png" share one shape. No entry is
// the start of another, so the order of the table does not matter.
QRectF shape_of(const QString &part)
{
    for (const Shape &s : SHAPES)
        if (part.startsWith(QLatin1String(s.part)))
            return s.rect;
    // A name that is not in the table gets a 40 by 40 square centred on its joint.
    return {-20, -20, 40, 40};
}

// Picks the drawing by name. Body parts match on a prefix or a substring, so a view suffix changes
// nothing in the picture. Held items need their exact file name, and most are drawn in plain image
// pixels because their rects start at (0, 0). A name that fits no branch leaves the image
// transparent.
void paint_part(QPainter &p, const QString &part, const QRectF &r, const Look &look, int face)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 4 pixel outline falls outside the shape it surrounds, so the inset of 3 keeps it
    // from being cut off at the image edge.
    const QRectF in = r.adjusted(3, 3, -3, -3);
    // Sets brush and pen together. A detail drawn afterwards keeps this outline unless it sets its
    // own pen: the belt turns it off, the boot keeps it.
    auto fill = [&](const QColor &c) {
        QLinearGradient g(in.topLeft(), in.topRight());
        g.setColorAt(0, c.lighter(125));
        g.setColorAt(1, c.darker(130));
        p.setBrush(g);
        p.setPen(QPen(c.darker(220), 4));
    };
    if (part.startsWith("Body")) {
        fill(look.cloth);
        p.drawRoundedRect(in, 40, 40);
        p.setBrush(look.trim);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(in.left() + 6, in.center().y() + 10, in.width() - 12, 18));
    } else if (part.startsWith("Head")) {
        fill(look.skin);
        p.drawEllipse(in);
        p.setBrush(look.trim.darker(140));
        p.setPen(Qt::NoPen);
        // Qt takes angles in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 20 and spanning 140 ends at 160, so the chord covers the top of the head.
        p.drawChord(in.adjusted(-2, -2, 2, 2), 20 * 16, 140 * 16);
    } else if (part.startsWith("Face")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 24, 20));
        // Variant 2 halves the height of the eyes and leaves their width alone.
        const double eye = face == 2 ? 6 : 12;
        p.drawEllipse(QPointF(in.left() + in.width() * 0.3, in.top() + 30), 9, eye);
        p.drawEllipse(QPointF(in.left() + in.width() * 0.7, in.top() + 30), 9, eye);
        p.setPen(QPen(QColor(90, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QRectF mouth(in.left() + in.width() * 0.3, in.top() + 46, in.width() * 0.4, 22);
        // Variant 3 has a flat mouth. The others get an arc from 200 to 340 degrees, which passes
        // the lowest point at 270 and so reads as a smile.
        if (face == 3)
            p.drawLine(mouth.topLeft() + QPointF(0, 12), mouth.topRight() + QPointF(0, 12));
        else
            p.drawArc(mouth, 200 * 16, 140 * 16);
    } else if (part.contains("Arm")) {
        fill(look.cloth.darker(110));
        p.drawRoundedRect(in, 14, 14);
    } else if (part.contains("Hand")) {
        fill(look.skin);
        p.drawEllipse(in);
    } else if (part.contains("Leg")) {
        fill(look.legs);
        p.drawRoundedRect(in, 16, 16);
        p.setBrush(look.legs.darker(200));
        p.drawRoundedRect(QRectF(in.left() - 2, in.bottom() - 30, in.width() + 10, 30), 10, 10);
    } else if (part == "Bow.png") {
        QPainterPath arc;
        // The control point at x 10 pulls the curve to x 60 at half height: (110 + 2 * 10 + 110) /
        // 4.
        arc.moveTo(110, 10);
        arc.quadTo(10, 160, 110, 310);
        p.setPen(QPen(look.weapon.darker(160), 16, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc);
        p.setPen(QPen(QColor(235, 230, 210), 3));
        p.drawLine(QPointF(110, 10), QPointF(110, 310));
    } else if (part == "Arrow.png") {
        p.setPen(QPen(QColor(120, 80, 40), 6));
        p.drawLine(QPointF(6, 20), QPointF(200, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 195, 205));
        p.drawPolygon(QPolygonF({QPointF(200, 6), QPointF(232, 20), QPointF(200, 34)}));
        p.setBrush(QColor(200, 60, 50));
        p.drawPolygon(QPolygonF({QPointF(4, 8), QPointF(30, 20), QPointF(4, 32)}));
    } else if (part == "Weapon.png") {
        p.setPen(QPen(look.weapon.darker(150), 14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(58, 90), QPointF(58, 380));
        QRadialGradient g(QPointF(58, 70), 40);
        g.setColorAt(0, QColor(200, 240, 255));
        g.setColorAt(1, QColor(60, 120, 230));
        p.setBrush(g);
        p.setPen(QPen(QColor(40, 60, 120), 4));
        p.drawEllipse(QPointF(58, 70), 32, 32);
    } else if (part == "Magic Orb.png") {
        QRadialGradient g(in.center(), in.width() / 2);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(0.4, QColor(140, 210, 255));
        // The last stop has zero alpha, so the orb fades out instead of ending in a hard rim.
        g.setColorAt(1, QColor(60, 90, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(in);
    } else if (part == "Sword.png") {
        p.setPen(QPen(QColor(60, 40, 30), 4));
        p.setBrush(look.weapon);
        // The tip is at y 0 and the handle fills y 244 to 290, so the point (18, 260) that
        // frame_of places in the hand lies on the handle.
        p.drawPolygon(QPolygonF({QPointF(18, 0), QPointF(32, 20), QPointF(32, 230), QPointF(4, 230), QPointF(4, 20)}));
        p.setBrush(QColor(110, 70, 40));
        p.drawRect(QRectF(0, 230, 36, 14));
        p.drawRect(QRectF(10, 244, 16, 46));
    }
}

// Size and origin of an image. Items have their origin in the top left corner and are placed by
// offsets in frame_of, while body parts keep the joint as origin. The same rect goes into the
// motion file through part(), so image and motion agree.
QRectF image_rect(const QString &name)
{
    if (name == "Bow.png")
        return {0, 0, 200, 320};
    if (name == "Arrow.png")
        return {0, 0, 240, 40};
    if (name == "Weapon.png")
        return {0, 0, 116, 400};
    if (name == "Magic Orb.png")
        return {0, 0, 96, 96};
    if (name == "Sword.png")
        return {0, 0, 36, 290};
    return shape_of(name);
}

// Draws one image and saves it as dir/name, with the format taken from the suffix. The folder must
// exist already, and a failed save comes back as false.
bool write_image(const QString &dir, const QString &name, const Look &look)
{
    const QRectF r = image_rect(name);
    QImage img(int(std::ceil(r.width())), int(std::ceil(r.height())), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Shifts the drawing so that the rect's corner lands on pixel (0, 0). The head starts at (-78,
    // -150), so it moves by (78, 150) and its joint ends up at the bottom centre of the 156 by 150
    // image. Items start at 0 and stay put.
    p.translate(-r.left() + (r.left() < 0 ? 0 : r.left()), -r.top() + (r.top() < 0 ? 0 : r.top()));
    // The face variant comes from the digits in the file name; without 02, 03 or 04 it is 1.
    int face = name.contains("02") ? 2 : name.contains("03") ? 3 : name.contains("04") ? 4 : 1;
    paint_part(p, name, QRectF(r.left() < 0 ? r.left() : 0, r.top() < 0 ? r.top() : 0, r.width(), r.height()), look,
               face);
    // The painter has to finish with the image before the image is saved.
    p.end();
    return img.save(dir + "/" + name);
}

} // namespace

namespace {

// One pose, returned by the motion functions below and turned into parts by frame_of. Angles are
// in radians and bob is in pixels. Since y grows downward, a positive bob lowers the figure. A
// limb at angle 0 hangs straight down, and a negative angle swings it toward positive x, where the
// archer's arrow points.
struct Rig {
    double bob = 0, tilt = 0, leg_back = 0, leg_front = 0, arm_back = 0, arm_front = 0, head = 0;
    double fall = 0;         // 0 standing .. 1 lying
    double item_alpha = 1;   // the arrow or orb held
    bool item_in_hand = true;
};

// Builds one entry of a frame: where the joint goes, how far the image is turned and scaled, and
// the rect that tells where the image lies around that joint.
QJsonObject part(const QString &name, double x, double y, double angle, double sx = 1, double alpha = 1)
{
    QRectF r = image_rect(name);
    if (r.left() >= 0 && name != "Bow.png" && name != "Weapon.png" && name != "Sword.png" && name != "Arrow.png"
        && name != "Magic Orb.png")
        r = shape_of(name);
    return {{"name", name}, {"x", x}, {"y", y}, {"sx", sx}, {"sy", 1}, {"angle", angle}, {"alpha", alpha},
            {"rect", QJsonArray{r.left(), r.top(), r.width(), r.height()}}};
}

// The far end of a limb: the point (0, length) turned by the angle. Angle 0 gives (0, length),
// straight down, and -pi/2 gives (length, 0), straight ahead.
QPointF along(double angle, double length) { return {-length * std::sin(angle), length * std::cos(angle)}; }

// kind: 0 archer, 1 mage, 2 enemy. `view` names the mage's image suffix.
QJsonArray frame_of(const Rig &g, int kind, const QString &view, bool mirror)
{
    // These names must equal the file names main writes: "Head - R View.png" for the mage,
    // "Head.png" for the rest.
    auto n = [&](const char *base) {
        return kind == 1 ? QString::fromLatin1(base) + " - " + view + ".png" : QString::fromLatin1(base) + ".png";
    };
    // The ground is y 0 and heights are negative. Bob is added to hip, chest, body and head alike,
    // so the figure moves as a whole and no joint opens.
    const double hip = -170 + g.bob, chest = -330 + g.bob;
    QPointF body(0, -260 + g.bob);
    QPointF shoulder_b(-40, chest), shoulder_f(44, chest);
    // The hands are worked out from the shoulders, so they stay at the ends of the arms whatever
    // the pose.
    QPointF hand_b = shoulder_b + along(g.arm_back, 112), hand_f = shoulder_f + along(g.arm_front, 112);
    QJsonArray parts;
    // The list runs from the back leg and arm through the body and head to the front arm, the held
    // item and the front hand. The second loop keeps that order, so drawing the entries in
    // sequence closes the front hand over the item.
    parts.append(part(n("Left Leg"), -14, hip, g.leg_back));
    parts.append(part(n("Left Arm"), shoulder_b.x(), shoulder_b.y(), g.arm_back));
    parts.append(part(n("Left Hand"), hand_b.x(), hand_b.y(), g.arm_back));
    parts.append(part(n("Body"), body.x(), body.y(), g.tilt));
    parts.append(part(n("Right Leg"), 16, hip, g.leg_front));
    parts.append(part(n("Head"), 0, -345 + g.bob, g.head));
    // The face has the head's joint and angle, so the two turn as one.
    parts.append(part(kind == 1 ? "Face 01 - " + view + ".png" : QStringLiteral("Face 01.png"), 0, -345 + g.bob, g.head));
    parts.append(part(n("Right Arm"), shoulder_f.x(), shoulder_f.y(), g.arm_front));
    if (kind == 0) {
        // The bow's string centre (100, 160) sits in the front hand; the arrow lies on the string.
        QPointF at = hand_f - QPointF(100, 160);
        parts.append(part("Bow.png", at.x(), at.y(), 0));
        parts.append(part("Arrow.png", hand_f.x() - 20, hand_f.y() - 20, 0, 1, g.item_alpha));
    } else if (kind == 1) {
        // The point (58, 230) on the staff's shaft lies in the hand. The angle stays 0, so the
        // staff remains upright while the arm swings. The orb is centred 140 above the hand, near
        // the staff's crystal.
        QPointF at = hand_f - QPointF(58, 230);
        parts.append(part("Weapon.png", at.x(), at.y(), 0));
        parts.append(part("Magic Orb.png", hand_f.x() - 48, hand_f.y() - 188, 0, 1, g.item_alpha));
    } else {
        // The grip (18, 260) of the sword image sits in the hand, the blade along the forearm.
        const double a = g.arm_front + M_PI;
        // The image turns about its top left corner, so the grip point is turned by the same angle
        // first and then subtracted from the hand. With the arm hanging, a is pi, the turned grip
        // is (-18, -260), and the image's corner goes to the hand plus (18, 260).
        QPointF grip(18 * std::cos(a) - 260 * std::sin(a), 18 * std::sin(a) + 260 * std::cos(a));
        QPointF at = hand_f - grip;
        parts.append(part("Sword.png", at.x(), at.y(), a, 1, g.item_alpha));
    }
    parts.append(part(n("Right Hand"), hand_f.x(), hand_f.y(), g.arm_front));
    // Falling turns the whole figure about its feet.
    const double turn = -g.fall * M_PI / 2;
    QJsonArray out;
    for (const QJsonValue &v : parts) {
        QJsonObject o = v.toObject();
        double x = o["x"].toDouble(), y = o["y"].toDouble();
        double c = std::cos(turn), s = std::sin(turn);
        // Turns the joint about (0, 0), the ground point between the feet, and sinks it by up to
        // 40. With fall at 1 the head joint at (0, -345) goes to (-345, 40), so the figure lies on
        // its back, head toward negative x.
        double rx = x * c - y * s, ry = x * s + y * c + g.fall * 40;
        double angle = o["angle"].toDouble() + turn;
        // A reflection needs all three changes together: position, angle and horizontal scale.
        // Leaving one out would pull the limbs off their joints.
        if (mirror) {
            rx = -rx;
            angle = -angle;
            o["sx"] = -o["sx"].toDouble();
        }
        o["x"] = rx;
        o["y"] = ry;
        o["angle"] = angle;
        out.append(o);
    }
    return out;
}

using RigAt = std::function<Rig(double)>;

// Samples the pose at even steps from 0 and stops one step short of the duration. With 1.2 s and 8
// frames the times are 0, 0.15 and so on to 1.05, so a looping clip does not show its first pose
// twice.
QJsonObject clip(double duration, int frames, const RigAt &rig, int kind, const QString &view = {}, bool mirror = false)
{
    QJsonArray list;
    for (int i = 0; i < frames; ++i)
        list.append(frame_of(rig(i * duration / frames), kind, view, mirror));
    return {{"duration", duration}, {"frames", list}};
}

// A slow breath with a period of 1.2 s. The clips that use it last 1.2 s as well, and another
// length would make the loop jump.
Rig idle(double t)
{
    Rig g;
    g.bob = 4 * std::sin(t / 1.2 * 2 * M_PI);
    g.arm_back = 0.08 + 0.04 * std::sin(t / 1.2 * 2 * M_PI);
    g.arm_front = -0.08 - 0.04 * std::sin(t / 1.2 * 2 * M_PI);
    return g;
}

// One full stride per duration. The legs swing against each other, and each arm goes against the
// leg on its own side at half the swing. At a quarter of the duration with swing 0.45 the legs are
// at 0.45 and -0.45 and the arms at -0.225 and 0.225.
Rig walk(double t, double duration, double swing)
{
    Rig g;
    double w = std::sin(t / duration * 2 * M_PI);
    // The figure is 8 higher when the legs pass each other and back at 0 at full stride, so it
    // rises twice per stride.
    g.bob = -8 * std::fabs(std::cos(t / duration * 2 * M_PI));
    g.leg_back = swing * w;
    g.leg_front = -swing * w;
    g.arm_back = -0.5 * swing * w;
    g.arm_front = 0.5 * swing * w;
    g.tilt = 0.05;
    return g;
}

// Both arms end straight ahead at -pi/2. The factor 1.3 brings the front arm there early, at about
// 0.115 s, while the back arm takes the full 0.15 s. After that draw stays at 1 and the pose
// holds.
Rig shoot(double t) // release at 0.15 s, follow-through to 0.3 s
{
    Rig g;
    double draw = std::min(1.0, t / 0.15);
    g.arm_front = -M_PI / 2 * std::min(1.0, draw * 1.3);
    g.arm_back = -M_PI / 2 + 0.3 * (1 - draw);
    g.tilt = -0.04;
    return g;
}

Rig cast(double t) // the orb leaves at 0.132 s
{
    Rig g;
    double raise = std::min(1.0, t / 0.132);
    // The arm climbs to -2.4, above the horizontal, then comes down by 1.6 per 0.2 s. Nothing
    // limits the way down except the length of the clip: the last sample of the 0.4 s clip, at
    // 0.384 s, gives about -0.38.
    g.arm_front = -2.4 * raise + (t > 0.132 ? 1.6 * (t - 0.132) / 0.2 : 0);
    g.arm_back = 0.3 * raise;
    return g;
}

Rig slash(double t, double release) // sword raised, brought down past `release`
{
    Rig g;
    // Both halves meet at -2.6 when t equals release, so the arm does not jump. The stroke then
    // takes 0.15 s and holds at 0.8; with a release of 0.2 it is over at 0.35 s.
    g.arm_front = t < release ? -2.6 * (t / release) : -2.6 + 3.4 * std::min(1.0, (t - release) / 0.15);
    g.tilt = t < release ? -0.05 : 0.1;
    g.item_alpha = 1;
    return g;
}

// Falls evenly until `at`, which must be above zero, then stays down. The archer's clip of 0.6 s
// with `at` 0.48 therefore ends on a few frames of the figure lying still.
Rig dying(double t, double at)
{
    Rig g;
    g.fall = std::min(1.0, t / at);
    g.arm_front = 0.6 * g.fall;
    g.arm_back = -0.4 * g.fall;
    g.leg_front = 0.2 * g.fall;
    return g;
}

// Replaces the file at path. A failed open skips the write, and both failures come back as false.
bool write_json(const QString &path, const QJsonObject &o)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/survival");
    const Look archer{{236, 196, 160}, {70, 120, 60}, {150, 110, 50}, {90, 70, 50}, {150, 100, 50}, 1};
    const Look mage{{240, 205, 170}, {70, 70, 160}, {220, 190, 80}, {60, 50, 110}, {130, 90, 60}, 1};
    const Look enemies[4] = {{{120, 160, 80}, {110, 80, 50}, {80, 60, 40}, {70, 60, 50}, {180, 185, 195}, 1},
                             {{150, 190, 90}, {120, 50, 50}, {90, 40, 40}, {80, 50, 40}, {170, 170, 180}, 1},
                             {{190, 150, 120}, {90, 90, 100}, {60, 60, 70}, {70, 70, 80}, {150, 150, 160}, 1},
                             {{120, 140, 150}, {80, 100, 70}, {60, 80, 50}, {60, 70, 60}, {190, 190, 200}, 1}};
    const char *names[4] = {"orc", "goblin", "ogre", "troll"};
    // Each write stands to the left of && ok, so it runs even after an earlier failure, and one
    // failure is enough to keep ok false.
    bool ok = true;

    // Saving does not create folders, so this comes before the first image. It also creates the
    // parent folder, where the motion file goes.
    QDir().mkpath(out + "/nuf-ranger-reskin");
    for (const char *n : {"Body.png", "Head.png", "Face 01.png", "Face 02.png", "Face 03.png", "Left Arm.png",
                          "Right Arm.png", "Left Hand.png", "Right Hand.png", "Left Leg.png", "Right Leg.png",
                          "Bow.png", "Arrow.png"})
        ok = write_image(out + "/nuf-ranger-reskin", n, archer) && ok;
    QJsonObject ranger{{"Idle", clip(1.2, 8, idle, 0)},
                       {"Walking", clip(0.8, 8, [](double t) { return walk(t, 0.8, 0.45); }, 0)},
                       {"Shooting", clip(0.3, 20, shoot, 0)},
                       {"Dying", clip(0.6, 20, [](double t) { return dying(t, 0.48); }, 0)}};
    ok = write_json(out + "/nuf-ranger-motion.json", {{"clips", ranger}}) && ok;

    QDir().mkpath(out + "/nuf-shaman");
    // The view goes into the file name but not into the drawing, so the four versions of a part
    // look the same.
    for (const char *v : {"Front", "R View", "L View", "Back"})
        for (const char *p : {"Body", "Head", "Left Arm", "Right Arm", "Left Hand", "Right Hand", "Left Leg", "Right Leg"})
            ok = write_image(out + "/nuf-shaman", QString("%1 - %2.png").arg(p, v), mage) && ok;
    // There is no face for the back view.
    for (const char *v : {"Front", "R View", "L View"})
        for (const char *p : {"Face 01", "Face 03"})
            ok = write_image(out + "/nuf-shaman", QString("%1 - %2.png").arg(p, v), mage) && ok;
    for (const char *n : {"Face 04 - Front.png", "Weapon.png", "Magic Orb.png"})
        ok = write_image(out + "/nuf-shaman", n, mage) && ok;
    QJsonObject shaman;
    // The left clips use the same poses as the right ones, mirrored by frame_of and given the left
    // view's images.
    for (bool left : {false, true}) {
        const QString side = left ? "Left" : "Right", view = left ? "L View" : "R View";
        shaman[side + " - Idle"] = clip(1.2, 8, idle, 1, view, left);
        shaman[side + " - Walking"] = clip(0.8, 8, [](double t) { return walk(t, 0.8, 0.4); }, 1, view, left);
        shaman[side + " - Magic Throw"] = clip(0.4, 25, cast, 1, view, left);
    }
    shaman["Dying"] = clip(0.4, 20, [](double t) { return dying(t, 0.31); }, 1, "R View", false);
    ok = write_json(out + "/nuf-shaman-motion.json", {{"clips", shaman}}) && ok;

    // Here kind is the index into names and enemies. It is not the kind that frame_of takes, which
    // is 2 for all four enemies.
    for (int kind = 0; kind < 4; ++kind) {
        const QString dir = out + "/standard-" + names[kind];
        QDir().mkpath(dir);
        for (const char *n : {"Sword.png", "Left Hand.png", "Left Arm.png", "Left Leg.png", "Right Leg.png",
                              "Body.png", "Head.png", "Face 01.png", "Right Hand.png", "Right Arm.png"})
            ok = write_image(dir, n, enemies[kind]) && ok;
        QJsonObject clips{{"Idle", clip(1.2, 8, idle, 2)}, {"Slashing", clip(0.5, 20, [](double t) { return slash(t, 0.2); }, 2)}};
        // The goblin, index 1, runs with a shorter and wider stride where the others walk. The
        // duration appears both in clip and in walk, and the two must stay equal for the stride to
        // close.
        clips[kind == 1 ? "Running" : "Walking"] =
            clip(kind == 1 ? 0.5 : 0.9, 8, [kind](double t) { return walk(t, kind == 1 ? 0.5 : 0.9, kind == 1 ? 0.7 : 0.4); }, 2);
        if (kind == 3)
            clips["Throwing"] = clip(0.4, 20, [](double t) {
                Rig g = slash(t, 0.1);
                return g;
            }, 2);
        // Unlike the other two motion files, these also carry a body height and a ground line. The
        // head's top is at -345 - 150 = -495, close to the 500 given.
        ok = write_json(dir + "-motion.json", {{"body_height", 500}, {"ground_y", 0}, {"clips", clips}}) && ok;
    }
    return ok ? 0 : 1;
}
