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
// It renders only when what it shows changed (the fingerprint of stacks,
// selection and motion) and every frame only while a move is in flight. Cells,
// not the drawn shapes, take the presses. It reads its screen's state and
// never changes it.
class NutsBoard : public QWidget {
    Q_OBJECT
public:
    static const std::array<QColor, 10> COLOURS;
    static const QColor FOOTING, FOOTING_SELECTED, ROD;

    explicit NutsBoard(NutsGame *screen, QWidget *parent = nullptr);
    ~NutsBoard() override;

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

    void layout_scene();
    void sync();
    // What the scene shows now, for the renderer, the flat picture and tests.
    std::vector<NutsRenderer::Instance> instances() const;
    // The last rendered picture at viewport size.
    const QImage &frame() const { return image_; }
    bool uses_opengl() const { return renderer_ && renderer_->ready(); }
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
    void set_running(bool on);
    bool reduced_motion() const;

    std::unique_ptr<NutsRenderer> renderer_;
    QImage image_;
    QPointer<FrameDriver> driver_;
    int subscription_ = 0;
    int renders_ = 0;
};
