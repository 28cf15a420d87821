#pragma once

#include <QRectF>
#include <QString>
#include <QTransform>

#include <map>
#include <vector>

// One posed image of a cut-out figure: where a frame puts it, blended toward the
// next frame, and for a composed pose the transform that carries an action
// clip's body onto the walking body.
struct PosedPart {
    QString name;
    double x = 0, y = 0, sx = 1, sy = 1, angle = 0, alpha = 1;
    QRectF rect;
    QTransform alignment; // identity unless composed
};

using Pose = std::vector<PosedPart>;

// One parsed motion file: named looping clips of evenly spaced frames.
class SpriterPose {
public:
    struct Clip {
        double duration = 0;
        std::vector<Pose> frames;
    };

    SpriterPose() = default;
    // Parses `text`; a text that is not a motion file leaves no clips and sets `error()`.
    explicit SpriterPose(const QByteArray &text);
    static SpriterPose from_file(const QString &path);

    // The pose of `clip_name` at `time` (looping, also backward); empty for an
    // unknown clip or one without frames or length.
    Pose sample(const QString &clip_name, double time) const;
    static QTransform part_transform(const PosedPart &p);
    // The transform of the first part named "Body…", or the identity.
    static QTransform body_transform(const Pose &pose);
    // Locomotion `base` under the action pose `upper`: legs from the base, the rest of
    // the upper pose carried onto the base's body.
    static Pose compose(const Pose &base, const Pose &upper, bool (*is_leg)(const QString &name));

    bool has_clip(const QString &name) const { return clips_.count(name) > 0; }
    double body_height() const { return body_height_; }
    double ground_y() const { return ground_y_; }
    const QString &error() const { return error_; }
    const std::map<QString, Clip> &clips() const { return clips_; }

private:
    std::map<QString, Clip> clips_;
    double body_height_ = 0, ground_y_ = 0;
    QString error_;
};
