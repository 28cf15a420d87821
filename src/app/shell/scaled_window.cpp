#include "app/shell/scaled_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

#include <algorithm>
#include <cmath>

namespace {
const char *const kViewProperty = "nufa_scaled_window";
}

ScaledWindow *ScaledWindow::of(const QWidget *root)
{
    if (!root)
        return nullptr;
    return qobject_cast<ScaledWindow *>(root->property(kViewProperty).value<QObject *>());
}

double ScaledWindow::factor(QSize window, QSize format)
{
    if (format.isEmpty() || window.isEmpty())
        return 1.0;
    return std::min(double(window.width()) / format.width(), double(window.height()) / format.height());
}

QSize ScaledWindow::layout_size(QSize window, QSize format)
{
    const double f = factor(window, format);
    return {std::max(format.width(), int(std::lround(window.width() / f))),
            std::max(format.height(), int(std::lround(window.height() / f)))};
}

ScaledWindow::ScaledWindow(QWidget *root, QSize format) : root_(root), format_(format)
{
    setWindowTitle(root->windowTitle());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The pages repaint small parts often (a game at 60 frames); only those parts are redrawn.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMinimumSize(360, 640);
    auto *scene = new QGraphicsScene(this);
    setScene(scene);
    setBackgroundBrush(root->palette().color(QPalette::Window));
    proxy_ = scene->addWidget(root);
    // No cache: a cached picture would be drawn once at the layout's size and then
    // resampled, which blurs text. Without one each repaint goes through the transform.
    proxy_->setCacheMode(QGraphicsItem::NoCache);
    proxy_->setFocus();
}

ScaledWindow *ScaledWindow::attach(QWidget *root, QSize window, QSize format)
{
    if (!root)
        return nullptr;
    ScaledWindow *view = of(root);
    if (!view) {
        root->hide();
        view = new ScaledWindow(root, format);
        root->setProperty(kViewProperty, QVariant::fromValue<QObject *>(view));
        // The view has no parent (it is the window); it goes with the page it shows.
        QObject::connect(root, &QObject::destroyed, view, &QObject::deleteLater);
        view->show();
        // Shown inside the scene only: the proxy keeps it off the screen itself.
        root->show();
    }
    view->format_ = format;
    view->resize(window);
    view->fit();
    return view;
}

void ScaledWindow::detach(QWidget *root)
{
    ScaledWindow *view = of(root);
    if (!view)
        return;
    const QPoint where = view->pos();
    root->setProperty(kViewProperty, QVariant());
    view->proxy_->setWidget(nullptr);
    view->proxy_ = nullptr;
    view->hide();
    view->deleteLater();
    root->hide();
    root->setAttribute(Qt::WA_DontShowOnScreen, false);
    root->move(where);
    root->show();
}

void ScaledWindow::fit()
{
    if (!root_ || !proxy_)
        return;
    const double f = factor(size(), format_);
    const QSize layout = layout_size(size(), format_);
    root_->resize(layout);
    proxy_->setGeometry(QRectF(QPointF(0, 0), QSizeF(layout)));
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(layout)));
    setTransform(QTransform::fromScale(f, f));
}

QPoint ScaledWindow::drawn(QPoint in_root) const
{
    return mapFromScene(proxy_ ? proxy_->mapToScene(QPointF(in_root)) : QPointF(in_root));
}

void ScaledWindow::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fit();
}

void ScaledWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window is the main window's decision (it asks on the play page).
    event->ignore();
    if (root_) {
        QCloseEvent forwarded;
        QCoreApplication::sendEvent(root_, &forwarded);
    }
}
