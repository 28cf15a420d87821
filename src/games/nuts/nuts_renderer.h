#pragma once

#include "games/nuts/nuts_meshes.h"

#include <QImage>
#include <QMatrix4x4>
#include <QString>

#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;

// Draws the nuts scene with OpenGL into a multisampled framebuffer object of
// its own context on an off-screen surface, and hands back the picture. It
// needs no window of its own, so the view stays a plain widget.
//
// When no context can be made (no display, no driver) `ready()` is false and
// the view draws a flat picture instead.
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

private:
    bool init();
    bool build_programs();
    bool resize(int width, int height);
    void release_targets();
    void upload(int mesh, const nuts::Mesh &shape);

    struct Gl;
    std::unique_ptr<Gl> gl_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    bool ready_ = false;
    bool multisampling_ = true;
    int nut_steps_ = nuts::Shapes::NUT_STEPS;
    QString name_;
};
