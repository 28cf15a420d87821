#include "games/nuts/nuts_board.h"

#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "foundation/preferences.h"
#include "games/nuts/nuts_flat.h"
#include "games/nuts/nuts_game.h"
#include "games/nuts/nuts_rules.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

using nlohmann::json;

const std::array<QColor, 10> NutsBoard::COLOURS{QColor(0x3b91d6), QColor(0xd86782), QColor(0xe49c3c), QColor(0x40b69a),
                                                QColor(0x9465d3), QColor(0x82af49), QColor(0xe46945), QColor(0x5cb6d0),
                                                QColor(0xd571be), QColor(0xc6af50)};
const QColor NutsBoard::FOOTING(0x294954);
const QColor NutsBoard::FOOTING_SELECTED(0x247687);
const QColor NutsBoard::ROD(0xbac7ce);

NutsBoard::NutsBoard(NutsGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("NutsBoard"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(180);
    renderer_ = NutsRenderer::of_window(screen ? screen->host : nullptr);
    quality_ = starting_quality(*renderer_);
    apply_quality();
    layout_scene();
}

namespace {

void set_step(NutsRenderer &renderer, int step)
{
    renderer.set_multisampling(step < 1);
    renderer.set_nut_steps(step < 3 ? nuts::Shapes::NUT_STEPS : nuts::Shapes::NUT_STEPS_LOW);
}

} // namespace

int NutsBoard::starting_quality(const NutsRenderer &renderer)
{
    // Multisampling on the processor costs most and is the first thing to go.
    return renderer.ready() && renderer.software() ? 1 : 0;
}

void NutsBoard::prepare_ahead(QWidget *window)
{
    if (!window)
        return;
    QPointer<QWidget> guard(window);
    QTimer::singleShot(0, window, [guard] {
        if (!guard)
            return;
        const std::shared_ptr<NutsRenderer> renderer = NutsRenderer::of_window(guard);
        // A renderer that has drawn once has its shaders compiled.
        if (!renderer->ready() || renderer->pictures() > 0)
            return;
        set_step(*renderer, starting_quality(*renderer));
        // One bolt with a nut: every program and mesh, drawn with the states of a frame.
        NutsScene scene;
        scene.layout(1, 96, 96, 1.0);
        const NutsScene::Root &r = scene.roots[0];
        auto placed = [&](float y) {
            QMatrix4x4 m;
            m.translate(r.position + QVector3D(0, y * r.scale, 0));
            m.scale(r.scale);
            return m;
        };
        const std::vector<NutsRenderer::Instance> items{
            {NutsRenderer::SHADOW, placed(0.005f), nuts::Shapes::material(Qt::black)},
            {NutsRenderer::FOOTING, placed(0.07f), nuts::Shapes::material(FOOTING, 0.35f)},
            {NutsRenderer::ROD, placed(1.12f), nuts::Shapes::surface(ROD, true)},
            {NutsRenderer::NUT, placed(NutsScene::place_height(0)), nuts::Shapes::surface(COLOURS[0])}};
        renderer->render(items, scene.viewport_width(), scene.viewport_height(), scene.view(), scene.projection());
        renderer->invalidate();
    });
}

NutsBoard::~NutsBoard()
{
    if (renderer_)
        renderer_->release(this);
}

bool NutsBoard::waiting_to_show() const
{
    return !isVisible() && window() != this && window()->isVisible();
}

void NutsBoard::attach(FrameDriver *driver)
{
    driver_ = driver;
}

int NutsBoard::bolts() const
{
    if (!game || !game->state.is_object())
        return 0;
    return std::clamp(game->state.value("bolts", 0), 0, NutsScene::MAX_BOLTS);
}

bool NutsBoard::reduced_motion() const
{
    return game && game->host && Preferences::boolValue(game->host->settings, "reduced_motion");
}

void NutsBoard::set_running(bool on)
{
    if (on && !subscription_ && driver_) {
        QPointer<NutsBoard> self(this);
        subscription_ = driver_->subscribe(this, [self](double dt) {
            if (self)
                self->step(dt);
        });
    } else if (!on && subscription_) {
        if (driver_)
            driver_->unsubscribe(subscription_);
        subscription_ = 0;
    }
}

void NutsBoard::set_quality(int step, bool adaptive)
{
    quality_ = std::clamp(step, 0, LOWEST_QUALITY);
    adaptive_ = adaptive;
    frame_ms_.clear();
    apply_quality();
    layout_scene();
    // The first frame at a step makes its targets anew; it is not judged.
    frame_ms_.clear();
}

void NutsBoard::apply_quality()
{
    if (!renderer_ || !renderer_->ready())
        return;
    set_step(*renderer_, quality_);
}

bool NutsBoard::judge_frame(double ms)
{
    if (!adaptive_ || quality_ >= LOWEST_QUALITY)
        return false;
    // The median of the first few frames at a step: the very first one also
    // compiles the driver's shaders and would judge too harshly alone.
    constexpr size_t kJudged = 3;
    frame_ms_.push_back(ms);
    if (frame_ms_.size() < kJudged)
        return false;
    std::vector<double> sorted = frame_ms_;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    frame_ms_.clear();
    if (median <= FRAME_BUDGET_MS) {
        adaptive_ = false;   // it fits: this step stays
        return false;
    }
    ++quality_;
    apply_quality();
    // The scene keeps its layout but may change its render scale.
    render_scale = quality_ >= 2 ? 1.0 : NutsScene::render_scale(width(), height());
    scene.layout(std::max(1, bolts()), std::max(1, width()), std::max(1, height()), render_scale);
    return true;
}

void NutsBoard::layout_scene()
{
    render_scale = quality_ >= 2 ? 1.0 : NutsScene::render_scale(width(), height());
    scene.layout(std::max(1, bolts()), std::max(1, width()), std::max(1, height()), render_scale);
    fingerprint.clear();
    sync();
    if (moving && !waiting_to_show())
        render();
}

void NutsBoard::sync()
{
    if (!game || !game->state.is_object())
        return;
    const QString print = QString::fromStdString(game->state.value("stacks", json::array()).dump())
                          + QStringLiteral("|%1|%2").arg(game->selected).arg(moving);
    if (print == fingerprint || waiting_to_show())
        return;
    fingerprint = print;
    render();
    if (!moving)
        set_running(false);
}

std::vector<NutsRenderer::Instance> NutsBoard::instances() const
{
    std::vector<NutsRenderer::Instance> out;
    if (!game || !game->state.is_object())
        return out;
    const NutsRules::Stacks stacks = NutsRules::stacks_of(game->state);
    const int n = std::min<int>(bolts(), int(stacks.size()));
    auto placed = [&](int bolt, float y) {
        const NutsScene::Root &r = scene.roots[bolt];
        QMatrix4x4 m;
        m.translate(r.position + QVector3D(0, y * r.scale, 0));
        m.scale(r.scale);
        return m;
    };
    auto colour = [](int c) { return COLOURS[std::clamp(c, 0, 9)]; };
    for (int i = 0; i < n; ++i) {
        out.push_back({NutsRenderer::SHADOW, placed(i, 0.005f), nuts::Shapes::material(Qt::black)});
        out.push_back({NutsRenderer::FOOTING, placed(i, 0.07f),
                       nuts::Shapes::material(game->selected == i ? FOOTING_SELECTED : FOOTING, 0.35f)});
        out.push_back({NutsRenderer::ROD, placed(i, 1.12f), nuts::Shapes::surface(ROD, true)});
        const int size = std::min<int>(int(stacks[i].size()), NutsRules::CAPACITY);
        for (int h = 0; h < size; ++h) {
            // The arriving nuts are carried by the free ones until they land.
            if (moving && i == target && h >= to_height && h < to_height + group_count)
                continue;
            out.push_back({NutsRenderer::NUT, placed(i, NutsScene::place_height(h)), nuts::Shapes::surface(colour(stacks[i][h]))});
        }
    }
    if (moving) {
        const float s = scene.roots[std::clamp(source, 0, NutsScene::MAX_BOLTS - 1)].scale;
        for (int k = 0; k < std::min(group_count, NutsRules::CAPACITY); ++k) {
            QMatrix4x4 m;
            m.translate(scene.pose(source, target, from_height, to_height, group_count, k, elapsed));
            m.scale(s);
            out.push_back({NutsRenderer::NUT, m, nuts::Shapes::surface(colour(level))});
        }
    }
    return out;
}

void NutsBoard::render()
{
    const std::vector<NutsRenderer::Instance> items = instances();
    QImage picture;
    QRegion changed;
    if (renderer_ && renderer_->ready()) {
        // Other boards of the window may have drawn with it, at other steps.
        renderer_->claim(this);
        apply_quality();
        // The renderer keeps the picture and redraws it in place; a copy held
        // here would make it copy the whole picture first.
        image_ = QImage();
        QElapsedTimer clock;
        clock.start();
        picture = renderer_->render(items, scene.viewport_width(), scene.viewport_height(), scene.view(),
                                    scene.projection());
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // Only the frames of a move in flight are judged, the ones that must keep
        // pace: a whole picture is drawn once when the view opens or changes size,
        // and a tap redraws a footing or two.
        const bool in_flight = moving && !renderer_->redrew_whole() && !renderer_->redrawn().empty();
        if (!picture.isNull() && in_flight && judge_frame(ms)) {
            // The picture and the scene must agree: the softer one is drawn at once,
            // and that first frame at the new step is not judged.
            render();
            frame_ms_.clear();
            return;
        }
        if (!picture.isNull() && !renderer_->redrew_whole()) {
            // The picture is stretched over the view: each redrawn box, in view
            // pixels, and a pixel round it that the smooth stretch mixes in.
            const double kx = double(width()) / std::max(1, picture.width());
            const double ky = double(height()) / std::max(1, picture.height());
            for (const QRect &r : renderer_->redrawn())
                changed += QRect(QPoint(int(std::floor(r.left() * kx)) - 1, int(std::floor(r.top() * ky)) - 1),
                                 QPoint(int(std::ceil((r.right() + 1) * kx)) + 1, int(std::ceil((r.bottom() + 1) * ky)) + 1));
        } else {
            changed = rect();
        }
    }
    if (picture.isNull()) {
        picture = nuts_flat::render(items, scene, 0, std::exchange(image_, QImage()));
        changed = rect();
    }
    image_ = picture;
    ++renders_;
    if (!changed.isEmpty())
        update(changed);
}

void NutsBoard::animate(int a, int b, int colour, int ah, int bh, int amount)
{
    source = a;
    target = b;
    level = colour;
    from_height = ah;
    to_height = bh;
    group_count = std::clamp(amount, 1, NutsRules::CAPACITY);
    elapsed = 0;
    moving = !reduced_motion();
    if (moving)
        set_running(true);
    sync();
}

void NutsBoard::cut()
{
    moving = false;
    sync();
}

void NutsBoard::step(double seconds)
{
    if (!moving) {
        sync();
        set_running(false);
        return;
    }
    elapsed += std::max(0.0, seconds);
    if (elapsed >= NutsScene::landing_time(group_count)) {
        moving = false;
        sync();
        if (game)
            game->refresh();
        return;
    }
    render();
}

int NutsBoard::cell_at(const QPointF &point) const
{
    const int n = bolts();
    const NutsScene::Grid g = NutsScene::grid(std::max(1, n), width(), height());
    for (int i = 0; i < n; ++i)
        if (NutsScene::cell(g, i).contains(point))
            return i;
    return -1;
}

void NutsBoard::paintEvent(QPaintEvent *)
{
    sync();
    if (image_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image_);
}

void NutsBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int i = cell_at(event->position());
    if (i < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (game)
        game->select(i);
}

void NutsBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout_scene();
    emit resized();
}
