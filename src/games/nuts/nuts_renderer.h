#pragma once

#include "games/nuts/nuts_meshes.h"

#include <QImage>
#include <QMatrix4x4>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QObject;

// Draws the nuts scene with OpenGL into a multisampled framebuffer object of
// its own context on an off-screen surface, and hands back the picture. It
// needs no window of its own, so the view stays a plain widget.
//
// When no context can be made (no display, no driver) `ready()` is false and
// the view draws a flat picture instead.
//
// Making the context, compiling the programs and uploading the meshes costs a
// software renderer far more than a frame, so a window keeps one renderer for
// its life (see `of_window`) and every board it opens draws with it. The nut is
// kept at each ring count asked for, so a change of quality step uploads
// nothing the second time.
//
// The picture is kept between frames. A frame redraws only the boxes on screen
// of what changed since the last one (a nut in flight, a footing that turned
// teal), with every instance that reaches into them, and reads back only those
// boxes: a move touches a few cells of the grid, and a renderer that rasterises
// on the processor pays for pixels and triangles alike. Inside a box the
// picture is the one a whole frame makes, since each pixel sees the same
// triangles in the same order.
class NutsRenderer {
public:
    enum MeshId { NUT, FOOTING, ROD, SHADOW, MESH_COUNT };
    struct Instance {
        MeshId mesh;
        QMatrix4x4 model;
        nuts::Material material;
    };

    NutsRenderer();
    ~NutsRenderer();
    // The renderer kept by `window` (made on the first call), freed with the
    // window while its context can still be made current.
    static std::shared_ptr<NutsRenderer> of_window(QObject *window);
    NutsRenderer(const NutsRenderer &) = delete;
    NutsRenderer &operator=(const NutsRenderer &) = delete;

    bool ready() const { return ready_; }
    // What the driver calls itself (GL_RENDERER), and whether that is one of the
    // renderers that rasterise on the processor.
    const QString &renderer_name() const { return name_; }
    bool software() const;
    // 4x multisampling (the default) or none; a ring of `steps` steps for the nuts.
    void set_multisampling(bool on);
    void set_nut_steps(int steps);
    bool multisampling() const { return multisampling_; }
    int nut_steps() const { return nut_steps_; }
    // The scene over a transparent background; opaque things first, the soft
    // shadows last without writing depth. A null image when not ready.
    QImage render(const std::vector<Instance> &items, int width, int height, const QMatrix4x4 &view,
                  const QMatrix4x4 &projection);
    // What the last render drew again, in picture pixels from the top left: the
    // whole picture, a few boxes, or nothing when nothing changed.
    const std::vector<QRect> &redrawn() const { return redrawn_; }
    bool redrew_whole() const { return whole_; }
    // How many pictures it has drawn in its life.
    int pictures() const { return pictures_; }
    // The next render draws the whole picture.
    void invalidate() { valid_ = false; }
    // `user` draws next: a picture kept for another one is drawn anew. A user
    // going away lets go, so one made later at its address starts afresh too.
    void claim(const void *user);
    void release(const void *user);
    // Where `item` can reach in a `width` x `height` picture through `view_projection`,
    // in picture pixels from the top left, a pixel wider on every side.
    QRect footprint(const Instance &item, const QMatrix4x4 &view_projection, int width, int height) const;

private:
    bool init();
    bool build_programs();
    bool resize(int width, int height);
    void release_targets();
    void upload(int mesh, const nuts::Mesh &shape);
    // The slot that holds the nut with `steps` steps, uploaded on first use.
    int nut_slot(int steps);
    std::vector<QRect> changed_boxes(const std::vector<Instance> &items, const QMatrix4x4 &vp, int width,
                                     int height) const;
    void draw(const std::vector<Instance> &items, const std::vector<QRect> &boxes, const QMatrix4x4 &vp, int height);
    void read_back(const QRect &box, int height);

    struct Gl;
    std::unique_ptr<Gl> gl_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    bool ready_ = false;
    bool multisampling_ = true;
    int nut_steps_ = nuts::Shapes::NUT_STEPS;
    QString name_;
    // The picture as last drawn, and what it showed.
    QImage picture_;
    std::vector<Instance> shown_;
    QMatrix4x4 shown_view_projection_;
    bool valid_ = false;
    std::vector<QRect> redrawn_;
    bool whole_ = false;
    std::vector<unsigned char> rows_;
    const void *user_ = nullptr;
    int pictures_ = 0;
};
