#pragma once

#include "games/nuts/nuts_renderer.h"
#include "games/nuts/nuts_scene.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class FrameDriver;
class NutsGame;

// The play area of nuts and bolts: the bolts and nuts as a small lit 3D scene,
// rendered off screen (see NutsRenderer) and shown as a picture, laid out in a
// grid of cells that fits any size. A move is animated: the group lifts off its
// bolt, flies over and drops onto the target, the top nut first.
//
// On a renderer that cannot keep up (one that rasterises on the processor, or
// whose first frames of a move take longer than a 60 Hz frame) the picture
// gets softer a step at a time until a frame fits: first without
// multisampling, then at the view's own pixel count instead of the finer
// render scale, then with coarser nut rings. A fast renderer keeps the full
// quality.
//
// It renders only when what it shows changed (the fingerprint of stacks,
// selection and motion) and every frame only while a move is in flight; a
// frame redraws only the parts of the picture that changed. A board that is
// still to be shown in a shown window (a screen being opened) renders at its
// first paint, once the layout gave it its size, not at each size on the way.
// It draws with the renderer its window keeps for all boards. Cells,
// not the drawn shapes, take the presses. It reads its screen's state and
// never changes it.
class NutsBoard : public QWidget {
    Q_OBJECT
public:
    static const std::array<QColor, 10> COLOURS;
    static const QColor FOOTING, FOOTING_SELECTED, ROD;

    explicit NutsBoard(NutsGame *screen, QWidget *parent = nullptr);
    ~NutsBoard() override;

    // Makes `window`'s renderer and draws a small scene at the step a new board
    // starts at, once the detail page is up, so the first board finds the
    // context made and the driver's shaders compiled.
    static void prepare_ahead(QWidget *window);

    QPointer<NutsGame> game;
    bool moving = false;
    int source = 0, target = 0, level = 0;
    int from_height = 0, to_height = 0, group_count = 0;
    double elapsed = 0;
    double render_scale = 1;
    QString fingerprint;
    NutsScene scene;

    // Frames come from `driver` while a move is in flight; tests call step().
    void attach(FrameDriver *driver);
    void step(double seconds);
    // Right after the screen applied a legal move.
    void animate(int a, int b, int colour, int ah, int bh, int amount = 1);
    // The screen cuts a move short (undo, restart, new game).
    void cut();

    // Quality steps: 0 full, 1 no multisampling, 2 also render scale 1, 3 also coarse rings.
    static constexpr int LOWEST_QUALITY = 3;
    static constexpr double FRAME_BUDGET_MS = 1000.0 / 60;
    // Sets the quality step; `adaptive` lets later frames lower it further.
    void set_quality(int step, bool adaptive);
    int quality() const { return quality_; }
    bool adaptive() const { return adaptive_; }
    // One rendered frame took `ms`; the render calls it, tests too. True when
    // the quality was lowered (the scene is laid out for the new step).
    bool judge_frame(double ms);

    void layout_scene();
    void sync();
    // What the scene shows now, for the renderer, the flat picture and tests.
    std::vector<NutsRenderer::Instance> instances() const;
    // The last rendered picture at viewport size.
    const QImage &frame() const { return image_; }
    bool uses_opengl() const { return renderer_ && renderer_->ready(); }
    QString renderer_name() const { return renderer_ ? renderer_->renderer_name() : QString(); }
    const NutsRenderer *renderer() const { return renderer_.get(); }
    // The bolt whose cell holds `point` (view pixels), or -1.
    int cell_at(const QPointF &point) const;
    int bolts() const;
    int frames_rendered() const { return renders_; }

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void apply_quality();
    void set_running(bool on);
    bool reduced_motion() const;

    static int starting_quality(const NutsRenderer &renderer);
    // Laid out and waiting for its first paint, where it renders.
    bool waiting_to_show() const;

    std::shared_ptr<NutsRenderer> renderer_;
    QImage image_;
    QPointer<FrameDriver> driver_;
    int subscription_ = 0;
    int renders_ = 0;
    int quality_ = 0;
    bool adaptive_ = true;
    std::vector<double> frame_ms_;   // the frames timed at the current step
};
