/*
 * Reads cut-out animation clips from JSON and works out poses from them. The constructor keeps
 * only clips it can sample, and sample() relies on that when it divides by the duration and
 * indexes the frames. compose() merges two sampled poses, storing in each carried part an
 * alignment to be applied after part_transform(). Parts are matched by name throughout, so names
 * must agree between frames and clips.
 */
#include "games/survival/spriter_pose.h"

#include "foundation/json_fields.h"
#include "foundation/json_reader.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

using nlohmann::json;

namespace {

double real(const json &j, const char *key, double fallback)
{
    return JsonFields::real_field(j, key).value_or(fallback);
}

bool read_part(const json &j, PosedPart &out)
{
    // Only the name is required, because blending and composing look parts up by it. Other fields
    // fall back to values that change nothing: no offset, no turn, scale and alpha 1.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return false;
    out.name = QString::fromStdString(j["name"].get<std::string>());
    out.x = real(j, "x", 0);
    out.y = real(j, "y", 0);
    out.sx = real(j, "sx", 1);
    out.sy = real(j, "sy", 1);
    out.angle = real(j, "angle", 0);
    out.alpha = real(j, "alpha", 1);
    const json *rect = j.contains("rect") ? &j["rect"] : nullptr;
    // A rect without exactly four entries stays empty; a single bad entry becomes 0.
    if (rect && rect->is_array() && rect->size() == 4) {
        double v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = (*rect)[k].is_number() && std::isfinite((*rect)[k].get<double>()) ? (*rect)[k].get<double>() : 0;
        out.rect = QRectF(v[0], v[1], v[2], v[3]);
    }
    return true;
}

double short_arc(double from, double to)
{
    // Gives the turn between -pi and pi, so a part never spins the long way round. From 3.0 to
    // -3.0 the plain difference is -6, but the result is about 0.28.
    double d = std::remainder(to - from, 2 * std::numbers::pi);
    return d;
}

} // namespace

SpriterPose::SpriterPose(const QByteArray &text)
{
    auto parsed = JsonReader::parse(std::string_view(text.constData(), size_t(text.size())));
    if (!parsed || !parsed->is_object() || !parsed->contains("clips") || !(*parsed)["clips"].is_object()) {
        error_ = QStringLiteral("не файл движений");
        return;
    }
    body_height_ = real(*parsed, "body_height", 0);
    ground_y_ = real(*parsed, "ground_y", 0);
    for (auto &[name, clip] : (*parsed)["clips"].items()) {
        Clip c;
        // A clip that is not an object gets length 0, so the next test drops it before looking up
        // its fields.
        c.duration = clip.is_object() ? real(clip, "duration", 0) : 0;
        // A clip without length or frames would divide by zero when sampled; it is
        // left out and samples as an empty pose.
        if (!(c.duration > 0) || !clip.contains("frames") || !clip["frames"].is_array() || clip["frames"].empty())
            continue;
        for (const json &frame : clip["frames"]) {
            Pose pose;
            if (frame.is_array())
                for (const json &part : frame) {
                    PosedPart p;
                    if (read_part(part, p))
                        pose.push_back(std::move(p));
                }
            // A frame that is not an array is kept as an empty pose, since dropping it would shift
            // the timing of the frames after it.
            c.frames.push_back(std::move(pose));
        }
        clips_.emplace(QString::fromStdString(name), std::move(c));
    }
}

SpriterPose SpriterPose::from_file(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing file yields an object without clips, so sample() on it returns empty poses;
        // error() tells the cause.
        SpriterPose none;
        none.error_ = QStringLiteral("нет файла %1").arg(path);
        return none;
    }
    return SpriterPose(f.readAll());
}

Pose SpriterPose::sample(const QString &clip_name, double time) const
{
    auto it = clips_.find(clip_name);
    if (it == clips_.end() || !std::isfinite(time))
        return {};
    const Clip &clip = it->second;
    const int count = int(clip.frames.size());
    // fmod keeps the sign of the time, so a negative remainder is moved up by one length. In a
    // clip of 1 s, -0.25 becomes 0.75.
    double t = std::fmod(time, clip.duration);
    if (t < 0)
        t += clip.duration;
    // With 4 frames over 1 s, time 0.85 gives 3.4: frame 3, blended 0.4 of the way to frame 0,
    // which closes the loop.
    const double u = t / clip.duration * count;
    const double whole = std::floor(u);
    // Adding the length to a tiny negative remainder can round to the full length, which makes
    // whole equal to count; the modulo brings it back to frame 0.
    const int i = ((int(whole) % count) + count) % count;
    const double f = u - whole;
    const Pose &now = clip.frames[size_t(i)];
    const Pose &next = clip.frames[size_t((i + 1) % count)];
    Pose out = now;
    // The current frame decides which parts exist. One missing from the next frame stays still,
    // and one that is only in the next frame appears when that frame is reached. Alpha and rect
    // are not blended.
    for (PosedPart &p : out) {
        for (const PosedPart &n : next)
            if (n.name == p.name) {
                p.x += (n.x - p.x) * f;
                p.y += (n.y - p.y) * f;
                p.sx += (n.sx - p.sx) * f;
                p.sy += (n.sy - p.sy) * f;
                p.angle += short_arc(p.angle, n.angle) * f;
                break;
            }
    }
    return out;
}

QTransform SpriterPose::part_transform(const PosedPart &p)
{
    // Qt maps row vectors, so the first factor acts first: scale, rotate, move.
    QTransform rotate;
    rotate.rotateRadians(p.angle);
    return QTransform::fromScale(p.sx, p.sy) * rotate * QTransform::fromTranslate(p.x, p.y);
}

QTransform SpriterPose::body_transform(const Pose &pose)
{
    // The first match wins, so the order of parts in the file matters if several names start with
    // "Body".
    for (const PosedPart &p : pose)
        if (p.name.startsWith(QLatin1String("Body")))
            return part_transform(p);
    return {};
}

Pose SpriterPose::compose(const Pose &base, const Pose &upper, bool (*is_leg)(const QString &name))
{
    bool invertible = false;
    // Undoing the upper body's transform and then applying the base body's carries a point on the
    // action's body to the same point on the walking body.
    const QTransform from_upper = body_transform(upper).inverted(&invertible);
    // A body scaled to nothing cannot be carried anywhere; the action is then drawn as it stands.
    const QTransform alignment = invertible ? from_upper * body_transform(base) : QTransform();
    Pose out;
    out.reserve(upper.size());
    // The result follows the upper pose's order and its list of parts, so a leg found only in the
    // base is not added. A leg the base lacks is carried along like any other part.
    for (const PosedPart &p : upper) {
        if (is_leg(p.name)) {
            auto leg = std::find_if(base.begin(), base.end(), [&](const PosedPart &b) { return b.name == p.name; });
            if (leg != base.end()) {
                out.push_back(*leg);
                continue;
            }
        }
        PosedPart aligned = p;
        // Kept apart from x, y, scale and angle, as a product of transforms may not be expressible
        // in those fields. part_transform() does not include it.
        aligned.alignment = alignment;
        out.push_back(std::move(aligned));
    }
    return out;
}
