#include "games/nuts/nuts_renderer.h"

#include "games/nuts/nuts_shaders.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurfaceFormat>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Where the lights shine. A light at rest shines along −z; it is turned first
// about x (a negative angle tilts it downward) and then about y, both in
// degrees, as in the scene's description: key −38°/−32°, fill −15°/140°.
QVector3D light_direction(float about_x, float about_y)
{
    QMatrix4x4 m;
    m.rotate(about_y, 0, 1, 0);
    m.rotate(about_x, 1, 0, 0);
    return m.map(QVector3D(0, 0, -1)).normalized();
}

} // namespace

struct NutsRenderer::Gl {
    QOpenGLExtraFunctions *f = nullptr;
    bool gles = false;
    GLuint programs[3] = {0, 0, 0};   // lit, surface, shadow
    struct Uniforms {
        GLint model, view_projection, key, fill, eye, colour, steel, metal, roughness;
    } uniforms[3] = {};
    GLuint vao[MESH_COUNT] = {};
    GLuint buffers[MESH_COUNT][2] = {};
    int index_counts[MESH_COUNT] = {};
    GLuint msaa_fbo = 0, msaa_colour = 0, msaa_depth = 0, resolve_fbo = 0, resolve_colour = 0;
    int width = 0, height = 0;
};

NutsRenderer::NutsRenderer() : gl_(std::make_unique<Gl>())
{
    ready_ = init();
}

NutsRenderer::~NutsRenderer()
{
    if (!context_ || !surface_ || !context_->makeCurrent(surface_.get()))
        return;
    release_targets();
    QOpenGLExtraFunctions *f = gl_->f;
    for (GLuint p : gl_->programs)
        if (p)
            f->glDeleteProgram(p);
    for (int m = 0; m < MESH_COUNT; ++m) {
        f->glDeleteBuffers(2, gl_->buffers[m]);
        f->glDeleteVertexArrays(1, &gl_->vao[m]);
    }
    context_->doneCurrent();
}

bool NutsRenderer::init()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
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
    surface_->setFormat(context_->format());
    surface_->create();
    if (!surface_->isValid() || !context_->makeCurrent(surface_.get()))
        return false;
    const QSurfaceFormat got = context_->format();
    gl_->gles = context_->isOpenGLES();
    if (!gl_->gles && got.version() < qMakePair(3, 3))
        return false;
    gl_->f = context_->extraFunctions();
    if (!build_programs())
        return false;

    const std::array<nuts::Mesh, MESH_COUNT> meshes{nuts::Shapes::nut(), nuts::Shapes::cylinder(0.76f, 0.79f, 0.14f, 48),
                                                    nuts::Shapes::cylinder(0.185f, 0.185f, 1.84f, 64),
                                                    nuts::Shapes::plane()};
    QOpenGLExtraFunctions *f = gl_->f;
    if (const GLubyte *name = f->glGetString(GL_RENDERER))
        name_ = QString::fromLatin1(reinterpret_cast<const char *>(name));
    for (int m = 0; m < MESH_COUNT; ++m) {
        f->glGenVertexArrays(1, &gl_->vao[m]);
        f->glGenBuffers(2, gl_->buffers[m]);
        upload(m, meshes[m]);
    }
    f->glBindVertexArray(0);
    context_->doneCurrent();
    return true;
}

void NutsRenderer::upload(int mesh, const nuts::Mesh &shape)
{
    QOpenGLExtraFunctions *f = gl_->f;
    f->glBindVertexArray(gl_->vao[mesh]);
    f->glBindBuffer(GL_ARRAY_BUFFER, gl_->buffers[mesh][0]);
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shape.vertices.size() * sizeof(float)), shape.vertices.data(),
                    GL_STATIC_DRAW);
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->buffers[mesh][1]);
    f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shape.indices.size() * sizeof(std::uint32_t)),
                    shape.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = nuts::Mesh::STRIDE * sizeof(float);
    for (GLuint a = 0; a < 3; ++a)
        f->glEnableVertexAttribArray(a);
    f->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    f->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(3 * sizeof(float)));
    f->glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(6 * sizeof(float)));
    gl_->index_counts[mesh] = int(shape.indices.size());
    f->glBindVertexArray(0);
}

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
    multisampling_ = on;
    // The targets are made again at the next frame with the new sample count.
    if (ready_ && context_->makeCurrent(surface_.get())) {
        release_targets();
        context_->doneCurrent();
    }
}

void NutsRenderer::set_nut_steps(int steps)
{
    steps = std::max(8, steps);
    if (steps == nut_steps_)
        return;
    nut_steps_ = steps;
    if (ready_ && context_->makeCurrent(surface_.get())) {
        upload(NUT, nuts::Shapes::nut(steps));
        context_->doneCurrent();
    }
}

bool NutsRenderer::build_programs()
{
    QOpenGLExtraFunctions *f = gl_->f;
    const QByteArray head = nuts_shaders::header(gl_->gles);
    auto compile = [&](GLenum kind, const QByteArray &body) -> GLuint {
        if (body.isEmpty())
            return 0;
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
        f->glDeleteShader(vs);
        f->glDeleteShader(fs);
        GLint ok = 0;
        f->glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            f->glDeleteProgram(program);
            return false;
        }
        gl_->programs[i] = program;
        auto at = [&](const char *name) { return f->glGetUniformLocation(program, name); };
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
    gl_->msaa_fbo = gl_->resolve_fbo = 0;
    gl_->width = gl_->height = 0;
}

bool NutsRenderer::resize(int width, int height)
{
    if (gl_->msaa_fbo && gl_->width == width && gl_->height == height)
        return true;
    release_targets();
    QOpenGLExtraFunctions *f = gl_->f;
    GLint max_samples = 0;
    f->glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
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
    if (!msaa_ok || !resolve_ok) {
        release_targets();
        return false;
    }
    return true;
}

QImage NutsRenderer::render(const std::vector<Instance> &items, int width, int height, const QMatrix4x4 &view,
                            const QMatrix4x4 &projection)
{
    if (!ready_ || width < 1 || height < 1 || !context_->makeCurrent(surface_.get()))
        return {};
    QOpenGLExtraFunctions *f = gl_->f;
    if (!resize(width, height)) {
        context_->doneCurrent();
        return {};
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl_->msaa_fbo);
    f->glViewport(0, 0, width, height);
    f->glClearColor(0, 0, 0, 0);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_LEQUAL);
    f->glDisable(GL_CULL_FACE);

    const QMatrix4x4 vp = projection * view;
    const QVector3D key = light_direction(-38, -32), fill = light_direction(-15, 140);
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
    for (int pass = 0; pass < 2; ++pass) {
        // Shadows go last, blended, without writing depth, so they never hide a footing.
        if (pass == 1) {
            f->glEnable(GL_BLEND);
            f->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            f->glDepthMask(GL_FALSE);
        }
        int current = -1;
        for (const Instance &item : items) {
            if ((item.mesh == SHADOW) != (pass == 1))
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
            f->glBindVertexArray(gl_->vao[item.mesh]);
            f->glDrawElements(GL_TRIANGLES, gl_->index_counts[item.mesh], GL_UNSIGNED_INT, nullptr);
        }
    }
    f->glBindVertexArray(0);
    f->glDepthMask(GL_TRUE);
    f->glDisable(GL_BLEND);

    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->msaa_fbo);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->resolve_fbo);
    f->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl_->resolve_fbo);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    context_->doneCurrent();
    // GL rows run from the bottom.
    return image.mirrored();
}
