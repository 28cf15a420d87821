#pragma once
// The tablet format on a screen too small for it: the pages are laid out at the
// tablet's 800 by 1000 (so they keep the roomy layout) and drawn scaled into the
// window. The main window is put into a graphics scene and this view shows it with a
// scaling transform. Nothing is painted into a bitmap and resampled: every widget
// paints straight through the scaled painter, so text is laid out and rasterised at
// the size it is shown, and the view maps every press back into page coordinates.
#include <QGraphicsView>
#include <QPointer>

class QGraphicsProxyWidget;

class ScaledWindow : public QGraphicsView {
    Q_OBJECT
public:
    // The view that shows `root`, or nullptr while `root` is a window of its own.
    static ScaledWindow *of(const QWidget *root);
    // Shows `root` laid out at `format` scaled into a window of `window` pixels,
    // making the view the first time. The view takes the place of `root` on screen.
    static ScaledWindow *attach(QWidget *root, QSize window, QSize format);
    // Makes `root` a window of its own again and frees the view.
    static void detach(QWidget *root);
    // The layout size for a window of `window` pixels showing a layout of at least
    // `format`: the aspect ratio kept, the extra room given to the longer side
    // rather than to bars.
    static QSize layout_size(QSize window, QSize format);
    static double factor(QSize window, QSize format);

    QWidget *root() const { return root_; }
    QGraphicsProxyWidget *proxy() const { return proxy_; }
    // A point of `root` as drawn in the view's viewport.
    QPoint drawn(QPoint in_root) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ScaledWindow(QWidget *root, QSize format);
    void fit();

    QPointer<QWidget> root_;
    QGraphicsProxyWidget *proxy_ = nullptr;
    QSize format_;
};
