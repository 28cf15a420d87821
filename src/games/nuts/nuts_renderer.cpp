/*
 * Turns a list of mesh instances into a QImage by drawing off screen and copying pixel rows into a
 * picture kept between calls. Construction makes the context, the three programs and the meshes;
 * after that render() sizes the targets, compares the items with those last shown, and passes the
 * differing boxes to draw() and then to read_back(). The flag valid_ ties the parts together: a
 * change of mesh, target or user clears it, and the next render() starts from a whole picture.
 * Public methods that touch GL make the context current themselves, while the private helpers rely
 * on their caller for that.
 */
#include "games/nuts/nuts_renderer.h"

#include "games/nuts/nuts_shaders.h"

#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurfaceFormat>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Where the lights shine. A light at rest shines along −z; it is turned first
// about x (a negative angle tilts it downward) and then about y, both in
// degrees, as in the scene's description: key −38°/−32°, fill −15°/140°.
QVector3D light_direction(float about_x, float about_y)
{
    // Each rotate() multiplies on the right, so the call written last acts first. For the key
    // light, −38° and −32° give about (0.42, −0.62, −0.67): to the right, down and away.
    QMatrix4x4 m;
    m.rotate(about_y, 0, 1, 0);
    m.rotate(about_x, 1, 0, 0);
    return m.map(QVector3D(0, 0, -1)).normalized();
}

// Exact comparison, so even a tiny move counts as a change. A field added to Instance or Material
// that affects the look must be compared here too, or its changes will not be redrawn.
bool same(const NutsRenderer::Instance &a, const NutsRenderer::Instance &b)
{
    return a.mesh == b.mesh && a.model == b.model && a.material.albedo == b.material.albedo
        && a.material.metal == b.material.metal && a.material.roughness == b.material.roughness
        && a.material.surface == b.material.surface && a.material.steel == b.material.steel;
}

// Widened before multiplying, so large boxes do not overflow an int.
qint64 area(const QRect &r)
{
    return qint64(r.width()) * r.height();
}

// Boxes that touch become one; so do boxes whose union is hardly larger than
// the two, where one pass over the instances costs less than two.
std::vector<QRect> merged(std::vector<QRect> boxes)
{
    // Every merge restarts the search, because the grown box may now touch one already passed
    // over. It ends because each merge removes a box. Two 10 × 10 boxes with a gap of 2 have a
    // union of 220 against a limit of 250 and merge; with a gap of 10 the union is 300 and they
    // stay apart.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < boxes.size() && !again; ++i)
            for (size_t j = i + 1; j < boxes.size() && !again; ++j) {
                const QRect u = boxes[i] | boxes[j];
                if (boxes[i].adjusted(-1, -1, 1, 1).intersects(boxes[j])
                    || area(u) <= (area(boxes[i]) + area(boxes[j])) * 5 / 4) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    again = true;
                }
            }
    }
    return boxes;
}

} // namespace

// Holds the GL names and function table, which keeps GL types out of the header.
struct NutsRenderer::Gl {
    QOpenGLExtraFunctions *f = nullptr;
    bool gles = false;
    GLuint programs[3] = {0, 0, 0};   // lit, surface, shadow
    struct Uniforms {
        // Filled by position in build_programs(), so the order here and there must agree.
        GLint model, view_projection, key, fill, eye, colour, steel, metal, roughness;
    } uniforms[3] = {};
    // One slot per mesh, then the nut at the other ring counts asked for.
    struct Slot {
        GLuint vao = 0;
        GLuint buffers[2] = {0, 0};
        int index_count = 0;
        QVector3D low, high;   // the mesh's box in its own units
        int steps = 0;         // a nut's ring count
    };
    std::vector<Slot> shapes;
    int nut = NUT;             // the slot the nuts are drawn with
    // Only NUT is redirected to the chosen ring count; the other ids index their slots directly.
    const Slot &of(MeshId mesh) const { return shapes[size_t(mesh == NUT ? nut : mesh)]; }
    // A non-zero msaa_fbo means that the targets exist. It is also the drawing target when
    // multisampling is off, with storage of zero samples.
    GLuint msaa_fbo = 0, msaa_colour = 0, msaa_depth = 0, resolve_fbo = 0, resolve_colour = 0;
    int width = 0, height = 0;
};

namespace {

// Keeps a window's renderer as a child of the window, so it goes before the
// window's platform parts and while a context can still be made current.
class Keeper : public QObject {
public:
    explicit Keeper(QObject *window) : QObject(window) { setObjectName(QStringLiteral("NutsRendererKeeper")); }
    // The keeper holds one reference. A caller that holds on to its own copy keeps the renderer
    // alive beyond the window.
    std::shared_ptr<NutsRenderer> renderer = std::make_shared<NutsRenderer>();
};

} // namespace

std::shared_ptr<NutsRenderer> NutsRenderer::of_window(QObject *window)
{
    // Without a window there is nothing to hang a keeper on, so the caller gets a renderer that is
    // not shared.
    if (!window)
        return std::make_shared<NutsRenderer>();
    // Keeper has no Q_OBJECT, so to findChild() it is a plain QObject and the name alone
    // identifies it. The name must match the one set in the constructor and belong to no other
    // direct child.
    auto *keeper = window->findChild<Keeper *>(QStringLiteral("NutsRendererKeeper"), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new Keeper(window);
    return keeper->renderer;
}

NutsRenderer::NutsRenderer() : gl_(std::make_unique<Gl>())
{
    // Failure is not thrown: ready_ stays false and render() returns null images.
    ready_ = init();
}

NutsRenderer::~NutsRenderer()
{
    // GL names can be deleted only with their context current. After an early failure in init()
    // the function table is still null and there is nothing to delete.
    if (!context_ || !surface_ || !gl_->f || !context_->makeCurrent(surface_.get()))
        return;
    release_targets();
    QOpenGLExtraFunctions *f = gl_->f;
    // build_programs() can stop halfway, which leaves the later entries at 0.
    for (GLuint p : gl_->programs)
        if (p)
            f->glDeleteProgram(p);
    for (Gl::Slot &slot : gl_->shapes) {
        f->glDeleteBuffers(2, slot.buffers);
        f->glDeleteVertexArrays(1, &slot.vao);
    }
    // Members are destroyed in reverse order, the surface before the context, so the context lets
    // go of the surface first.
    context_->doneCurrent();
}

// Two boards drawing in turn each get a whole picture at every change of hands, since the kept one
// shows the other's items. Claiming again as the current user keeps the picture.
void NutsRenderer::claim(const void *user)
{
    if (user == user_)
        return;
    user_ = user;
    valid_ = false;
    shown_.clear();
}

void NutsRenderer::release(const void *user)
{
    // A release from someone who is no longer the current user is ignored, so it cannot discard
    // the picture of whoever claimed since.
    if (user == user_)
        claim(nullptr);
}

bool NutsRenderer::init()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    // Desktop GL is asked for 3.3 core, otherwise ES for 3.0.
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL) {
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
    } else {
        format.setVersion(3, 0);
    }
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format);
    if (!context_->create())
        return false;
    surface_ = std::make_unique<QOffscreenSurface>();
    // Uses the format the context really got, which may differ from the one requested, so that the
    // two fit together.
    surface_->setFormat(context_->format());
    surface_->create();
    if (!surface_->isValid() || !context_->makeCurrent(surface_.get()))
        return false;
    const QSurfaceFormat got = context_->format();
    gl_->gles = context_->isOpenGLES();
    // create() can succeed with an older version than asked for. The pairs compare major number
    // first, so 3.2 is refused and 4.1 passes.
    if (!gl_->gles && got.version() < qMakePair(3, 3)) {
        context_->doneCurrent();
        return false;
    }
    gl_->f = context_->extraFunctions();
    if (!build_programs()) {
        context_->doneCurrent();
        return false;
    }

    // The order must follow MeshId, because the ids are used as slot numbers.
    const std::array<nuts::Mesh, MESH_COUNT> meshes{nuts::Shapes::nut(), nuts::Shapes::cylinder(0.76f, 0.79f, 0.14f, 48),
                                                    nuts::Shapes::cylinder(0.185f, 0.185f, 1.84f, 64),
                                                    nuts::Shapes::plane()};
    QOpenGLExtraFunctions *f = gl_->f;
    // glGetString() may return null, in which case the name stays empty.
    if (const GLubyte *name = f->glGetString(GL_RENDERER))
        name_ = QString::fromLatin1(reinterpret_cast<const char *>(name));
    gl_->shapes.resize(MESH_COUNT);
    // Recorded by hand because this slot is not made by nut_slot(); it must equal the default of
    // Shapes::nut(), or later lookups would pick the wrong ring.
    gl_->shapes[NUT].steps = nuts::Shapes::NUT_STEPS;
    for (int m = 0; m < MESH_COUNT; ++m)
        upload(m, meshes[m]);
    // Both ring counts the view's quality steps use are ready before the first frame.
    nut_slot(nuts::Shapes::NUT_STEPS_LOW);
    f->glBindVertexArray(0);
    context_->doneCurrent();
    return true;
}

// Looks through the nut slots only: slot 0 and those from MESH_COUNT up. With 64 in slot 0 and 32
// in slot 4, another count would go into slot 5. Slots are not dropped before the destructor, and
// the context must be current because a miss uploads.
int NutsRenderer::nut_slot(int steps)
{
    for (size_t i = 0; i < gl_->shapes.size(); ++i)
        if ((i == NUT || i >= MESH_COUNT) && gl_->shapes[i].steps == steps)
            return int(i);
    gl_->shapes.emplace_back();
    gl_->shapes.back().steps = steps;
    const int slot = int(gl_->shapes.size()) - 1;
    upload(slot, nuts::Shapes::nut(steps));
    return slot;
}

void NutsRenderer::upload(int mesh, const nuts::Mesh &shape)
{
    QOpenGLExtraFunctions *f = gl_->f;
    Gl::Slot &slot = gl_->shapes[size_t(mesh)];
    if (!slot.vao) {
        f->glGenVertexArrays(1, &slot.vao);
        f->glGenBuffers(2, slot.buffers);
    }
    // The vertex array comes first, because it records the index buffer and the attribute layout
    // bound after it. Each attribute pointer also captures the array buffer bound at that moment.
    f->glBindVertexArray(slot.vao);
    f->glBindBuffer(GL_ARRAY_BUFFER, slot.buffers[0]);
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shape.vertices.size() * sizeof(float)), shape.vertices.data(),
                    GL_STATIC_DRAW);
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.buffers[1]);
    f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shape.indices.size() * sizeof(std::uint32_t)),
                    shape.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = nuts::Mesh::STRIDE * sizeof(float);
    for (GLuint a = 0; a < 3; ++a)
        f->glEnableVertexAttribArray(a);
    // Position, normal and texture go to locations 0, 1 and 2, at byte offsets 0, 12 and 24 of a
    // 32-byte vertex. The vertex shader's inputs must use the same locations.
    f->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    f->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(3 * sizeof(float)));
    f->glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(6 * sizeof(float)));
    slot.index_count = int(shape.indices.size());
    // Starts inside out, so the first vertex sets both corners. footprint() relies on this box.
    QVector3D low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (size_t v = 0; v + 2 < shape.vertices.size(); v += nuts::Mesh::STRIDE) {
        const QVector3D p(shape.vertices[v], shape.vertices[v + 1], shape.vertices[v + 2]);
        low = QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
        high = QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()), std::max(high.z(), p.z()));
    }
    slot.low = low;
    slot.high = high;
    valid_ = false;
    f->glBindVertexArray(0);
}

// Matches part of the driver's name in any case. If init() failed before reading the name, the
// answer is false.
bool NutsRenderer::software() const
{
    for (const char *word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name_.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

void NutsRenderer::set_multisampling(bool on)
{
    if (on == multisampling_)
        return;
    // Stored even when there is no context. Releasing the targets also clears valid_, so boxes
    // with the new sampling are not mixed into a picture made with the old.
    multisampling_ = on;
    // The targets are made again at the next frame with the new sample count.
    if (ready_ && context_->makeCurrent(surface_.get())) {
        release_targets();
        context_->doneCurrent();
    }
}

void NutsRenderer::set_nut_steps(int steps)
{
    // Clamped before the comparison, so asking for 5 and then for 8 changes nothing the second
    // time.
    steps = std::max(8, steps);
    if (steps == nut_steps_)
        return;
    nut_steps_ = steps;
    if (ready_ && context_->makeCurrent(surface_.get())) {
        gl_->nut = nut_slot(steps);
        // Needed even when the ring was uploaded long ago: same() sees only the mesh id NUT, so a
        // new ring count would otherwise go unnoticed.
        valid_ = false;
        context_->doneCurrent();
    }
}

bool NutsRenderer::build_programs()
{
    QOpenGLExtraFunctions *f = gl_->f;
    const QByteArray head = nuts_shaders::header(gl_->gles);
    auto compile = [&](GLenum kind, const QByteArray &body) -> GLuint {
        // An empty body counts as a failed shader, which makes the whole build fail.
        if (body.isEmpty())
            return 0;
        // Needs a name of its own, since the source pointer refers to its bytes until
        // glShaderSource() has copied them.
        const QByteArray text = head + body;
        const char *source = text.constData();
        GLuint shader = f->glCreateShader(kind);
        f->glShaderSource(shader, 1, &source, nullptr);
        f->glCompileShader(shader);
        GLint ok = 0;
        f->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            f->glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
            qWarning("nuts: a shader did not compile: %s", log);
            f->glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const QByteArray fragments[3] = {nuts_shaders::lit(), nuts_shaders::surface(), nuts_shaders::shadow()};
    for (int i = 0; i < 3; ++i) {
        const GLuint vs = compile(GL_VERTEX_SHADER, nuts_shaders::vertex());
        const GLuint fs = compile(GL_FRAGMENT_SHADER, fragments[i]);
        if (!vs || !fs)
            return false;
        const GLuint program = f->glCreateProgram();
        f->glAttachShader(program, vs);
        f->glAttachShader(program, fs);
        f->glLinkProgram(program);
        // Deleting an attached shader only marks it; it goes when its program is deleted.
        f->glDeleteShader(vs);
        f->glDeleteShader(fs);
        GLint ok = 0;
        f->glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            f->glDeleteProgram(program);
            return false;
        }
        // The index is the one draw() picks by: 0 lit, 1 surface, 2 shadow.
        gl_->programs[i] = program;
        auto at = [&](const char *name) { return f->glGetUniformLocation(program, name); };
        // A name that a program does not use yields −1, and GL ignores values set there, so draw()
        // can set the same uniforms for all three programs.
        gl_->uniforms[i] = {at("u_model"), at("u_view_projection"), at("u_key_dir"), at("u_fill_dir"), at("u_eye_dir"),
                            at(i == 1 ? "paint" : "u_albedo"), at("steel"), at("u_metal"), at("u_roughness")};
    }
    return true;
}

void NutsRenderer::release_targets()
{
    QOpenGLExtraFunctions *f = gl_->f;
    if (!f || !gl_->msaa_fbo)
        return;
    f->glDeleteFramebuffers(1, &gl_->msaa_fbo);
    f->glDeleteFramebuffers(1, &gl_->resolve_fbo);
    const GLuint rbs[3] = {gl_->msaa_colour, gl_->msaa_depth, gl_->resolve_colour};
    f->glDeleteRenderbuffers(3, rbs);
    // Zeroing the framebuffer names marks the targets as gone. The renderbuffer fields keep their
    // old names, which are not used again before resize() overwrites them.
    gl_->msaa_fbo = gl_->resolve_fbo = 0;
    gl_->width = gl_->height = 0;
    valid_ = false;
}

bool NutsRenderer::resize(int width, int height)
{
    if (gl_->msaa_fbo && gl_->width == width && gl_->height == height)
        return true;
    release_targets();
    QOpenGLExtraFunctions *f = gl_->f;
    GLint max_samples = 0;
    f->glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // Zero samples makes the multisample calls below allocate ordinary storage, so both settings
    // share one path.
    const GLsizei samples = multisampling_ ? std::min<GLint>(4, max_samples) : 0;
    f->glGenFramebuffers(1, &gl_->msaa_fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl_->msaa_fbo);
    f->glGenRenderbuffers(1, &gl_->msaa_colour);
    f->glBindRenderbuffer(GL_RENDERBUFFER, gl_->msaa_colour);
    f->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl_->msaa_colour);
    f->glGenRenderbuffers(1, &gl_->msaa_depth);
    f->glBindRenderbuffer(GL_RENDERBUFFER, gl_->msaa_depth);
    f->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl_->msaa_depth);
    // The check applies to the framebuffer bound now, so it must come before the resolve target is
    // bound.
    const bool msaa_ok = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    f->glGenFramebuffers(1, &gl_->resolve_fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl_->resolve_fbo);
    f->glGenRenderbuffers(1, &gl_->resolve_colour);
    f->glBindRenderbuffer(GL_RENDERBUFFER, gl_->resolve_colour);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl_->resolve_colour);
    const bool resolve_ok = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_->width = width;
    gl_->height = height;
    valid_ = false;
    // Incomplete targets are dropped, so the next frame tries again instead of taking the early
    // return above.
    if (!msaa_ok || !resolve_ok) {
        release_targets();
        return false;
    }
    return true;
}

// Projects the eight corners of the mesh's box and takes their bounds, which hold the whole shape
// as long as all corners lie in front of the eye. The result is empty when the item is off the
// picture.
QRect NutsRenderer::footprint(const Instance &item, const QMatrix4x4 &view_projection, int width, int height) const
{
    if (gl_->shapes.empty())
        return {};
    const QMatrix4x4 m = view_projection * item.model;
    const Gl::Slot &slot = gl_->of(item.mesh);
    const QVector3D &lo = slot.low, &hi = slot.high;
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        const QVector3D ndc = m.map(p);
        left = std::min(left, ndc.x());
        right = std::max(right, ndc.x());
        bottom = std::min(bottom, ndc.y());
        top = std::max(top, ndc.y());
    }
    // Picture pixels from the top left; a pixel more on each side for rounding
    // and for the samples of a pixel the shape only grazes.
    const int x0 = int(std::floor((left + 1) / 2 * float(width))) - 1;
    // In a picture 200 wide, a shape from −0.5 to 0.25 covers 50 to 125. x0 becomes 49 and x1 126,
    // and as QRect takes inclusive corners the box spans columns 49 to 125.
    const int x1 = int(std::ceil((right + 1) / 2 * float(width))) + 1;
    const int y0 = int(std::floor((1 - top) / 2 * float(height))) - 1;
    const int y1 = int(std::ceil((1 - bottom) / 2 * float(height))) + 1;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(QRect(0, 0, width, height));
}

std::vector<QRect> NutsRenderer::changed_boxes(const std::vector<Instance> &items, const QMatrix4x4 &vp, int width,
                                               int height) const
{
    // Instances shown before and now pair up; what is left on either side changed.
    std::vector<bool> kept(shown_.size(), false);
    std::vector<QRect> boxes;
    auto changed = [&](const Instance &item) {
        const QRect r = footprint(item, vp, width, height);
        if (!r.isEmpty())
            boxes.push_back(r);
    };
    // The same position is tried first, which makes an unchanged list a single pass; only a
    // mismatch searches the whole list. An old instance pairs once, so if one of two identical
    // items goes, its box is still found. A mere change of order yields no box.
    for (size_t i = 0; i < items.size(); ++i) {
        size_t j = i;
        if (j >= shown_.size() || kept[j] || !same(shown_[j], items[i])) {
            j = 0;
            while (j < shown_.size() && (kept[j] || !same(shown_[j], items[i])))
                ++j;
        }
        if (j < shown_.size())
            kept[j] = true;
        else
            changed(items[i]);
    }
    // A moved nut leaves its old instance unpaired, so the place it left is redrawn as well as the
    // new one. The current matrix fits the old items because render() comes here only when the
    // matrix has not changed.
    for (size_t j = 0; j < shown_.size(); ++j)
        if (!kept[j])
            changed(shown_[j]);
    return merged(std::move(boxes));
}

void NutsRenderer::draw(const std::vector<Instance> &items, const std::vector<QRect> &boxes, const QMatrix4x4 &vp,
                        int height)
{
    QOpenGLExtraFunctions *f = gl_->f;
    f->glEnable(GL_SCISSOR_TEST);
    for (const QRect &box : boxes) {
        // GL counts rows from the bottom.
        f->glScissor(box.x(), height - box.y() - box.height(), box.width(), box.height());
        // The shadow pass of the previous box left depth writes off, and glClear() obeys that
        // mask: without this line the next box would keep stale depth.
        f->glDepthMask(GL_TRUE);
        f->glDisable(GL_BLEND);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const bool whole = box == QRect(0, 0, gl_->width, height);
        for (int pass = 0; pass < 2; ++pass) {
            // Shadows go last, blended, without writing depth, so they never hide a footing.
            if (pass == 1) {
                f->glEnable(GL_BLEND);
                // Colour is weighted by alpha while alpha itself is added with weight one, which
                // gives premultiplied pixels as picture_ expects. A shadow of alpha 0.4 over empty
                // ground stores 0.4; the colour's weights would store 0.16.
                f->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                f->glDepthMask(GL_FALSE);
            }
            int current = -1;
            for (const Instance &item : items) {
                if ((item.mesh == SHADOW) != (pass == 1))
                    continue;
                // Unchanged items that reach into the box are drawn too, since the clear wiped
                // them out. A whole-picture box skips the test.
                if (!whole && !footprint(item, vp, gl_->width, height).intersects(box))
                    continue;
                const int which = item.mesh == SHADOW ? 2 : item.material.surface ? 1 : 0;
                const Gl::Uniforms &u = gl_->uniforms[which];
                if (which != current) {
                    f->glUseProgram(gl_->programs[which]);
                    current = which;
                }
                f->glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.constData());
                const QColor &c = item.material.albedo;
                f->glUniform3f(u.colour, float(c.redF()), float(c.greenF()), float(c.blueF()));
                f->glUniform1i(u.steel, item.material.steel ? 1 : 0);
                f->glUniform1f(u.metal, item.material.metal);
                f->glUniform1f(u.roughness, item.material.roughness);
                const Gl::Slot &slot = gl_->of(item.mesh);
                f->glBindVertexArray(slot.vao);
                f->glDrawElements(GL_TRIANGLES, slot.index_count, GL_UNSIGNED_INT, nullptr);
            }
        }
    }
    f->glBindVertexArray(0);
    f->glDepthMask(GL_TRUE);
    f->glDisable(GL_BLEND);
    // A blit is clipped by the scissor too.
    f->glDisable(GL_SCISSOR_TEST);
}

void NutsRenderer::read_back(const QRect &box, int height)
{
    QOpenGLExtraFunctions *f = gl_->f;
    // Flips the box to GL's rows: in a picture 400 high, a box at y 50 with height 30 starts at
    // row 320.
    const int x = box.x(), y = height - box.y() - box.height(), w = box.width(), h = box.height();
    // glReadPixels() cannot read a multisampled framebuffer, so the samples are first resolved
    // into the plain one. A resolve does not scale, hence the equal rectangles.
    if (multisampling_) {
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->msaa_fbo);
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->resolve_fbo);
        f->glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->resolve_fbo);
    } else {
        // Without samples the drawn target is read as it is.
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->msaa_fbo);
    }
    rows_.resize(size_t(w) * size_t(h) * 4);
    // Rows of four-byte pixels are already multiples of four, so no padding is added and row_bytes
    // is exact.
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
    const size_t row_bytes = size_t(w) * 4;
    for (int r = 0; r < h; ++r)
        std::memcpy(picture_.scanLine(box.y() + h - 1 - r) + size_t(x) * 4, rows_.data() + size_t(r) * row_bytes,
                    row_bytes);
}

QImage NutsRenderer::render(const std::vector<Instance> &items, int width, int height, const QMatrix4x4 &view,
                            const QMatrix4x4 &projection)
{
    // Cleared before any early return, so after a failed render redrawn() does not report the
    // boxes of an earlier one.
    redrawn_.clear();
    whole_ = false;
    if (!ready_ || width < 1 || height < 1 || !context_->makeCurrent(surface_.get()))
        return {};
    QOpenGLExtraFunctions *f = gl_->f;
    if (!resize(width, height)) {
        context_->doneCurrent();
        return {};
    }
    const QMatrix4x4 vp = projection * view;
    // Comparing items is useful only against a valid picture of the same size and camera;
    // otherwise every pixel may differ.
    if (!valid_ || vp != shown_view_projection_ || picture_.size() != QSize(width, height)) {
        // A new QImage starts with undefined pixels, which is acceptable because the whole area is
        // read back into it below.
        if (picture_.size() != QSize(width, height))
            picture_ = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
        redrawn_ = {QRect(0, 0, width, height)};
        whole_ = true;
    } else {
        redrawn_ = changed_boxes(items, vp, width, height);
        if (redrawn_.empty()) {
            context_->doneCurrent();
            // Still recorded, since the order may have changed or an item may have moved while off
            // the picture.
            shown_ = items;
            return picture_;
        }
    }

    f->glBindFramebuffer(GL_FRAMEBUFFER, gl_->msaa_fbo);
    // The viewport stays the whole picture even for small boxes, so shapes land on the same pixels
    // as in a full frame; the scissor does the limiting.
    f->glViewport(0, 0, width, height);
    f->glClearColor(0, 0, 0, 0);
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_LEQUAL);
    // The meshes do not share one winding: the nut's triangles run the opposite way to the
    // cylinder's side, so culling would remove outer faces of one or the other.
    f->glDisable(GL_CULL_FACE);

    const QVector3D key = light_direction(-38, -32), fill = light_direction(-15, 140);
    // A fixed direction, about (0, −0.61, −0.79), not taken from `view`; a camera looking another
    // way needs a matching change here.
    const QVector3D eye_dir = QVector3D(0, -14, -18).normalized();
    // The frame's own uniforms are set once per program.
    for (int i = 0; i < 3; ++i) {
        const Gl::Uniforms &u = gl_->uniforms[i];
        f->glUseProgram(gl_->programs[i]);
        f->glUniformMatrix4fv(u.view_projection, 1, GL_FALSE, vp.constData());
        f->glUniform3f(u.key, key.x(), key.y(), key.z());
        f->glUniform3f(u.fill, fill.x(), fill.y(), fill.z());
        f->glUniform3f(u.eye, eye_dir.x(), eye_dir.y(), eye_dir.z());
    }
    ++pictures_;
    draw(items, redrawn_, vp, height);
    // Runs after draw() has turned the scissor off, so each box is copied in full.
    for (const QRect &box : redrawn_)
        read_back(box, height);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    context_->doneCurrent();
    // What is shown is recorded only once the pixels have been read back, so the next comparison
    // describes what picture_ really holds.
    shown_ = items;
    shown_view_projection_ = vp;
    valid_ = true;
    // QImage shares its pixels until one side writes. If the caller still holds this image, the
    // next read_back() detaches picture_, and the caller's frame stays as it was.
    return picture_;
}
