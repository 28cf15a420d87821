#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class BoxWidget;

// The one dialog of the program: a card with a title, an optional message,
// optional content rows and one or two buttons, over a shade that blocks the
// window beneath. It never frees itself; its owner frees it with dispose() in the
// handlers of `confirmed` and `canceled`. dispose() takes it out of the group at
// once; a plain deleteLater() would leave it there until the end of the frame, since
// whether deleteLater() was called is not something Qt lets us ask.
//
// Use, in this order: create it with the host (Main or a screen) as parent; set
// objectName when only one may exist; set the fields; create content rows with
// the dialog as their parent; connect the signals; popup_centered().
class Modal : public QWidget {
    Q_OBJECT
public:
    explicit Modal(QWidget *parent = nullptr);
    ~Modal() override;

    QString title;
    QString dialog_text;
    // Accepted for callers; the message always wraps.
    bool dialog_autowrap = true;
    // False keeps the dialog shown after an accept (a code is being checked).
    bool dialog_hide_on_ok = true;
    // False hides the cancel button, for one-button notices.
    bool confirmation = true;

    // These read and write the buttons themselves.
    QString ok_button_text() const;
    void set_ok_button_text(const QString &text);
    QString cancel_button_text() const;
    void set_cancel_button_text(const QString &text);

    // Made with the dialog, so callers may disable them or change their text
    // before or after popup_centered. `close_button` is the "×" of the header.
    QPushButton *accept = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *close_button = nullptr;
    QPushButton *get_ok_button() const { return accept; }
    QPushButton *get_cancel_button() const { return cancel; }

    // Builds and shows the card. The card sizes itself; `size` is ignored.
    void popup_centered(QSize size = QSize());

    // The "×", the cancel button and Escape all come here: nothing while the
    // cancel button is disabled, else `canceled`.
    void request_cancel();

    // The open dialogs of the window that `host` belongs to ("nufa_modals"), in
    // node order, leaving out those already disposed of. Games pause
    // while it is not empty.
    static QList<Modal *> group(const QWidget *host);
    static int open_count(const QWidget *host) { return int(group(host).size()); }
    // A direct child of `host` named `name` that is not disposed of, for dialogs
    // that must not open twice.
    static Modal *find(const QWidget *host, const QString &name);
    // Whether dispose() has been called.
    bool disposed() const { return disposed_; }

    // Parts of the card, for callers that hide the action row and for checks.
    QWidget *card() const;
    QScrollArea *body() const { return body_; }
    QWidget *action_row() const { return actions_; }

public slots:
    // Frees the dialog at the end of the frame (deleteLater) and takes it out of the
    // group and out of `find` now, so a second press in the same frame sees it gone.
    void dispose();

signals:
    void confirmed();
    void canceled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void press_accept();
    void relayout();
    void schedule_relayout();
    bool takes_keys() const;
    bool handle_key(QKeyEvent *key);
    void cycle_focus(bool backwards);
    int content_height(int width) const;
    void place_outer_shade();

    BoxWidget *card_ = nullptr;
    QLabel *title_label_ = nullptr;
    QScrollArea *body_ = nullptr;
    QWidget *rows_box_ = nullptr;
    QVBoxLayout *rows_ = nullptr;
    QWidget *actions_ = nullptr;
    QPointer<QWidget> focus_before_;
    QPointer<QWidget> window_;
    QPointer<QWidget> watched_parent_;
    // The shade over the rest of the window when the dialog belongs to a page:
    // a child cannot draw outside its parent, and the bars beside it must not be hit.
    QPointer<QWidget> outer_shade_;
    bool in_group_ = false;
    bool relayout_queued_ = false;
    bool disposed_ = false;
};
