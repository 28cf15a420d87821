#pragma once
// For the page benchmarks: tells when something on the page in `content` receives its paint event.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

class PaintWatch : public QObject {
public:
    QPointer<QWidget> content;
    bool painted = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && content) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && (w == content || content->isAncestorOf(w)))
                painted = true;
        }
        return false;
    }
};
