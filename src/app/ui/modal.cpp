/*
 * Shows a dialog card over its host widget, shades the rest and keeps pointer events and the
 * Escape and Tab keys to itself. A caller creates a Modal, sets its texts, adds child widgets as
 * content and calls popup_centered(), which moves those children into the scrolling body and
 * installs event filters. The filters lead to relayout() when sizes change and to handle_key() for
 * keys. The buttons end in the confirmed and canceled signals; what happens to the dialog then is
 * mostly up to the receiver, which can call dispose(). The outer shade belongs to the window, so
 * it is placed and deleted separately.
 */
#include "app/ui/modal.h"

#include "app/ui/box_style.h"
#include "app/shell/fonts.h"
#include "app/shell/palette.h"
#include "app/ui/shell_widgets.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The dialog keeps one look in both themes.
const QColor kShade = QColor::fromRgbF(0.015f, 0.035f, 0.05f, 0.78f);
// Built from plain RGB numbers, which QColor takes as fully opaque.
const QColor kCardFill(0x22343f);
const QColor kCardBorder(0x526f82);
const QColor kTitle(0xf4f8fc);
const QColor kMessage(0xb8cee0);
const QColor kCloseInk(0xa6bdcf);
constexpr int kCardRadius = 14;
constexpr int kCardMargin = 20;
constexpr int kShadowSize = 16;
constexpr double kShadowOpacity = 0.30;
// Limits used by relayout(): the card is at most kMaxCardWidth wide and leaves kSideRoom of the
// visible width free. The body may use the visible height less kHeightRoom, the share left for
// title, buttons and surroundings, but its limit does not drop below kMinBody.
constexpr int kMaxCardWidth = 440;
constexpr int kSideRoom = 32;
constexpr int kMinBody = 80;
constexpr int kHeightRoom = 260;
constexpr int kScrollGutter = 14;

struct ActionLook {
    QColor fill, border, text;
};
const ActionLook kAcceptLook{QColor(0x00d9f5), QColor(0x00d9f5), QColor(0x102b40)};
const ActionLook kCancelLook{QColor(0x192c37), QColor(0x526f82), QColor(0xf4f8fc)};

// Every state is spelled out, so none falls back to the application's own button look. Pressed
// uses the same box as rest, and hover changes just the fill.
QString action_sheet(const ActionLook &look)
{
    BoxStyle box;
    box.fill = look.fill;
    box.border = look.border;
    box.radius = 10;
    box.margins = QMargins(10, 10, 10, 10);
    BoxStyle hover = box;
    hover.fill = mixColors(look.fill, Qt::white, 0.08);
    // The theme's own disabled look would wash the card out; only the text dims.
    QColor dim = look.text;
    dim.setAlphaF(0.55f);
    const QString text = cssColor(look.text);
    // The four-argument arg() fills the places in one pass, so %1 and %2 can repeat and inserted
    // text is not scanned for markers again.
    return QStringLiteral("QPushButton, QPushButton:focus { %1 color: %2; }\n"
                          "QPushButton:hover { %3 color: %2; }\n"
                          "QPushButton:pressed { %1 color: %2; }\n"
                          "QPushButton:disabled { %1 color: %4; }\n")
        .arg(box.declarations(), text, hover.declarations(), cssColor(dim));
}

QPushButton *action_button(const QString &text, const ActionLook &look)
{
    auto *button = new QPushButton(text);
    button->setMinimumHeight(44);
    button->setFont(Fonts::FONT(14));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(action_sheet(look));
    return button;
}

// Labels draw with the WindowText role and text editors with Text, so both are set.
void set_ink(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

// Rich text grows to its whole height so that the body, not the text, scrolls.
void fit_rich_text(QTextEdit *edit)
{
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPointer<QTextEdit> guard(edit);
    auto fit = [guard] {
        if (!guard)
            return;
        // The document height can be fractional; rounding up keeps the last line from being cut.
        const QMargins m = guard->contentsMargins();
        const int doc = int(std::ceil(guard->document()->size().height()));
        guard->setFixedHeight(doc + m.top() + m.bottom());
    };
    // A new width wraps the text anew and changes the document's size, so the height is fitted
    // again at each such change.
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit,
                     fit);
    fit();
}

// The part of the window outside a page's dialog: shaded, and every pointer event stops here.
class OuterShade : public QWidget {
public:
    // A child of the window rather than of the dialog, because a widget cannot paint outside its
    // parent and the dialog is confined to its host.
    explicit OuterShade(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("ModalOuterShade"));
        setProperty("nufa_overlay", true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kShade); }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

} // namespace

// Builds the whole card once: title row, scrolling body and action row. It stays hidden and
// outside the dialog group until popup_centered(), so the caller can still add content and change
// texts.
Modal::Modal(QWidget *parent) : QWidget(parent)
{
    setProperty("nufa_overlay", true);
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide() also keeps the dialog from appearing on its own when its parent is shown.
    hide();
    set_ink(this, kTitle);

    BoxStyle look;
    look.fill = kCardFill;
    look.border = kCardBorder;
    look.radius = kCardRadius;
    look.margins = QMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    card_ = new BoxWidget(look, this);
    card_->setObjectName(QStringLiteral("ModalCard"));
    auto *stack = new QVBoxLayout(card_);
    // Set by hand because BoxWidget applied its style in its constructor, before this layout
    // existed.
    stack->setContentsMargins(look.margins);
    stack->setSpacing(20);

    auto *header = new QWidget;
    auto *header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(0, 0, 0, 0);
    header_row->setSpacing(8);
    title_label_ = new QLabel;
    title_label_->setObjectName(QStringLiteral("ModalTitle"));
    title_label_->setTextFormat(Qt::PlainText);
    title_label_->setWordWrap(true);
    title_label_->setFont(Fonts::BOLD(20));
    title_label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    set_ink(title_label_, kTitle);
    header_row->addWidget(title_label_, 1);
    close_button = new QPushButton(QStringLiteral("×"));
    close_button->setObjectName(QStringLiteral("ModalClose"));
    close_button->setMinimumSize(28, 32);
    close_button->setFont(Fonts::FONT(26));
    close_button->setCursor(Qt::PointingHandCursor);
    close_button->setStyleSheet(
        QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed, QPushButton:focus, QPushButton:disabled "
                       "{ background: transparent; border: none; padding: 0px; color: %1; }")
            .arg(cssColor(kCloseInk)));
    header_row->addWidget(close_button, 0, Qt::AlignTop);
    stack->addWidget(header);

    body_ = new QScrollArea;
    body_->setObjectName(QStringLiteral("ModalBody"));
    body_->setFrameShape(QFrame::NoFrame);
    body_->setFocusPolicy(Qt::NoFocus);
    // The rows take the viewport's width, which lets word-wrapped text reflow instead of running
    // off to the side.
    body_->setWidgetResizable(true);
    body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical size is fixed because relayout() works out the body's height from its content.
    body_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Scroll bars live in a container of the area, so the rules name descendants.
    body_->setStyleSheet(
        QStringLiteral("QScrollArea#ModalBody { background: transparent; border: none; }\n"
                       "QScrollArea#ModalBody > QWidget#qt_scrollarea_viewport { background: transparent; }\n"
                       "#ModalBody QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }\n"
                       "#ModalBody QScrollBar::handle:vertical { background: %1; border-radius: 3px; "
                       "min-height: 32px; }\n"
                       "#ModalBody QScrollBar::add-line, #ModalBody QScrollBar::sub-line { height: 0px; }\n"
                       "#ModalBody QScrollBar::add-page, #ModalBody QScrollBar::sub-page { background: transparent; }\n")
            .arg(cssColor(kCardBorder)));
    rows_box_ = new QWidget;
    rows_box_->setObjectName(QStringLiteral("ModalRows"));
    rows_ = new QVBoxLayout(rows_box_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(14);
    body_->setWidget(rows_box_);
    // setWidget() turns filling on; the card must show through.
    rows_box_->setAutoFillBackground(false);
    body_->viewport()->setAutoFillBackground(false);
    stack->addWidget(body_);

    actions_ = new QWidget;
    actions_->setObjectName(QStringLiteral("ModalActions"));
    auto *action_row = new QHBoxLayout(actions_);
    action_row->setContentsMargins(0, 0, 0, 0);
    action_row->setSpacing(10);
    cancel = action_button(QStringLiteral("Отмена"), kCancelLook);
    cancel->setObjectName(QStringLiteral("ModalCancel"));
    accept = action_button(QStringLiteral("ОК"), kAcceptLook);
    accept->setObjectName(QStringLiteral("ModalAccept"));
    action_row->addWidget(cancel, 1);
    action_row->addWidget(accept, 1);
    stack->addWidget(actions_);

    connect(close_button, &QPushButton::clicked, this, &Modal::request_cancel);
    connect(cancel, &QPushButton::clicked, this, &Modal::request_cancel);
    connect(accept, &QPushButton::clicked, this, &Modal::press_accept);
}

// The shade is a child of the window, so it would outlive the dialog unless deleted here. If the
// window has already destroyed it, the guarded pointer is null and the delete does nothing. A
// dialog that was not opened has no focus to give back and stops after that.
Modal::~Modal()
{
    delete outer_shade_.data();
    if (!in_group_)
        return;
    // The dialog leaves the tree now; the control that had the focus before it
    // opened gets it back one frame later, if that control is still on screen.
    QPointer<QWidget> previous = focus_before_;
    QPointer<QWidget> window = window_;
    QTimer::singleShot(0, qApp, [previous, window] {
        if (!previous || !window || previous->window() != window || !previous->isVisible())
            return;
        previous->setFocus(Qt::OtherFocusReason);
    });
}

QString Modal::ok_button_text() const { return accept->text(); }
void Modal::set_ok_button_text(const QString &text) { accept->setText(text); }
QString Modal::cancel_button_text() const { return cancel->text(); }
void Modal::set_cancel_button_text(const QString &text) { cancel->setText(text); }

QWidget *Modal::card() const { return card_; }

// The first call assembles the dialog; later calls just show it again and lay it out. Title,
// message and `confirmation` are therefore read once, and changing them after the first opening
// has no effect. The size argument is ignored, as relayout() computes the size. Without a parent
// nothing happens.
void Modal::popup_centered(QSize)
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    if (in_group_) {
        show();
        relayout();
        return;
    }
    // The focus has to be remembered before the accept button takes it at the end of this
    // function.
    window_ = window();
    focus_before_ = window_ ? window_->focusWidget() : nullptr;
    // Set before show(), because relayout() and place_outer_shade() do nothing for a dialog
    // outside the group.
    in_group_ = true;

    // Whatever the caller added as children are the content rows, in their order.
    QList<QWidget *> added;
    // Collected into a list first: moving a row into the body takes it out of children(), which
    // must not change during the loop.
    for (QObject *child : children())
        if (auto *w = qobject_cast<QWidget *>(child); w && w != card_)
            added.append(w);

    title_label_->setText(title);
    if (!dialog_text.isEmpty()) {
        auto *message = new QLabel;
        message->setObjectName(QStringLiteral("ModalText"));
        // Messages carry names and server text: never markup.
        message->setTextFormat(Qt::PlainText);
        message->setText(dialog_text);
        message->setWordWrap(true);
        message->setFont(Fonts::FONT(15));
        message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        set_ink(message, kMessage);
        rows_->addWidget(message);
    }
    for (QWidget *row : added) {
        // A widget that was not shown yet also counts as hidden. The explicit flag tells a row the
        // caller hid on purpose from one that simply waits for its parent, and just the former is
        // hidden again after the move.
        const bool kept_hidden = row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide);
        rows_->addWidget(row);
        if (kept_hidden)
            row->hide();
        if (auto *edit = qobject_cast<QTextEdit *>(row))
            fit_rich_text(edit);
        for (QTextEdit *edit : row->findChildren<QTextEdit *>())
            fit_rich_text(edit);
    }

    // Without `confirmation` the cancel button disappears, but the close button and Escape still
    // emit canceled.
    cancel->setVisible(confirmation);
    watched_parent_ = host;
    host->installEventFilter(this);
    if (QWidget *win = host->window(); win && win != host) {
        outer_shade_ = new OuterShade(win);
        win->installEventFilter(this);
    }
    rows_box_->installEventFilter(this);
    card_->installEventFilter(this);
    // Keys go to whichever widget has the focus, so they can be caught for the whole window only
    // at the application.
    qApp->installEventFilter(this);

    setGeometry(host->rect());
    show();
    raise();
    relayout();
    // show() may already have placed the shade through showEvent(). Hiding it makes the next call
    // show it afresh and raise it, which happens only on appearing.
    if (outer_shade_)
        outer_shade_->hide();
    place_outer_shade();
    accept->setFocus(Qt::OtherFocusReason);
}

// Hiding is optional, so a dialog can stay open while its receiver checks the input or waits for
// an answer. The signal is emitted in both cases.
void Modal::press_accept()
{
    if (dialog_hide_on_ok)
        hide();
    emit confirmed();
}

// Shared by the cancel button, the close button and Escape. Disabling `cancel` blocks all three,
// even when the button itself is not shown. The dialog does not close itself here; the receiver of
// canceled decides.
void Modal::request_cancel()
{
    if (!cancel->isEnabled())
        return;
    emit canceled();
}

// Height the rows need at a given width. Word-wrapped labels grow taller as they get narrower, so
// the height-for-width path is used when the layout has one. The minimum size is a floor that
// keeps rows of fixed height, such as fitted rich text, from being squeezed.
int Modal::content_height(int width) const
{
    QLayout *layout = rows_box_->layout();
    const int natural = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                    : layout->totalSizeHint().height();
    return std::max(natural, layout->totalMinimumSize().height());
}

// Sizes the card from its content and the visible area. In a 402x860 window the card is min(440,
// 402 - 32) = 370 wide, its content 370 - 40 = 330, and the body may grow to 860 - 260 = 600
// before it scrolls. At a width of 800 the card stops at 440.
void Modal::relayout()
{
    // Cleared first, so a layout request caused by the changes below can queue a new pass.
    relayout_queued_ = false;
    QWidget *host = parentWidget();
    if (!host || !in_group_)
        return;
    setGeometry(host->rect());
    // A dialog on a screen larger than the window still sizes itself to what shows.
    int area_w = width(), area_h = height();
    if (QWidget *win = window(); win && win != this) {
        area_w = std::min(area_w, win->width());
        area_h = std::min(area_h, win->height());
    }
    const int card_w = std::max(0, std::min(kMaxCardWidth, area_w - kSideRoom));
    const int inner_w = std::max(0, card_w - 2 * kCardMargin);
    const int limit = std::max(kMinBody, area_h - kHeightRoom);
    // Scrolling content keeps clear of the scroll bar.
    const bool scrolls = content_height(inner_w) > limit;
    rows_->setContentsMargins(0, 0, scrolls ? kScrollGutter : 0, 0);
    // Measured again because the gutter narrows the rows and may add lines of text.
    body_->setFixedHeight(std::min(content_height(inner_w), limit));

    QLayout *stack = card_->layout();
    // Asked after the body's height is fixed, since the card's height includes it.
    const int card_h = stack->hasHeightForWidth() ? stack->totalHeightForWidth(card_w) : stack->totalSizeHint().height();
    // Centred in the dialog. A card taller than the dialog starts at the top edge, so its title
    // stays in view.
    card_->setGeometry((width() - card_w) / 2, std::max(0, (height() - card_h) / 2), card_w, card_h);
    update();
}

// Gathers a burst of layout requests into one pass on the next turn of the event loop. If
// relayout() runs directly in the meantime it clears the flag, and the timer then finds nothing to
// do.
void Modal::schedule_relayout()
{
    if (relayout_queued_)
        return;
    relayout_queued_ = true;
    QPointer<Modal> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->relayout_queued_)
            self->relayout();
    });
}

// Dialogs opened in the host's window and not disposed, in child order. raise() moves a widget to
// the end of its parent's children, so among dialogs of one host the one shown last comes last,
// which takes_keys() relies on. A hidden dialog stays in the list.
QList<Modal *> Modal::group(const QWidget *host)
{
    QList<Modal *> open;
    if (!host)
        return open;
    const QWidget *root = host->window();
    // findChildren walks depth first in child order, which is the node order.
    for (Modal *m : root->findChildren<Modal *>())
        if (m->in_group_ && !m->disposed_)
            open.append(m);
    return open;
}

// Looks at direct children only and skips disposed dialogs, so a name is free again as soon as its
// dialog is disposed.
Modal *Modal::find(const QWidget *host, const QString &name)
{
    if (!host)
        return nullptr;
    for (Modal *m : host->findChildren<Modal *>(name, Qt::FindDirectChildrenOnly))
        if (!m->disposed_)
            return m;
    return nullptr;
}

// deleteLater() leaves the object alive until control returns to the event loop. The flag takes it
// out of group(), find() and takes_keys() at once, and signal handlers still running on it stay
// valid.
void Modal::dispose()
{
    disposed_ = true;
    deleteLater();
}

// With several dialogs open just the last of the group answers, so one press of Escape cancels one
// dialog and not the whole stack.
bool Modal::takes_keys() const
{
    if (!in_group_ || !isVisible() || disposed_)
        return false;
    const QList<Modal *> open = group(this);
    return !open.isEmpty() && open.last() == this;
}

// Receives events from the application as well as from the watched widgets, so each case checks
// the source first. Keys count when they go to a widget of this window and this dialog is the one
// that takes keys. Apart from Escape and Tab they pass through, so text fields in the dialog work
// as usual. Size and position events are observed and passed on.
bool Modal::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target || target->window() != window() || !takes_keys())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (k != Qt::Key_Escape && k != Qt::Key_Tab && k != Qt::Key_Backtab)
            return false;
        key->accept();
        // Claiming the override makes the key arrive as a press, here, before any shortcut.
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        return handle_key(key);
    }
    case QEvent::Resize:
        if (watched == watched_parent_)
            relayout();
        if (outer_shade_ && (watched == watched_parent_ || watched == outer_shade_->parentWidget()))
            place_outer_shade();
        return false;
    case QEvent::Move:
        if (outer_shade_ && watched == watched_parent_)
            place_outer_shade();
        return false;
    case QEvent::LayoutRequest:
        // Content that changes while the dialog is open, such as a longer label, arrives here and
        // resizes the card.
        if (watched == rows_box_ || watched == card_)
            schedule_relayout();
        return false;
    default:
        return false;
    }
}

bool Modal::handle_key(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Escape) {
        request_cancel();
        return true;
    }
    // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier, so both are read as
    // backwards.
    const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    cycle_focus(backwards);
    return true;
}

// Moves the focus among the dialog's own controls, so Tab cannot lead to the page behind. The
// order is that of the child tree: close button, content rows, then the action buttons. If the
// focus is on none of them, the first one gets it in either direction.
void Modal::cycle_focus(bool backwards)
{
    QList<QWidget *> ring;
    for (QWidget *w : findChildren<QWidget *>()) {
        // Disabled controls cannot hold the focus at all in Qt, buttons included.
        if ((w->focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus && w->isVisible() && w->isEnabled())
            ring.append(w);
    }
    if (ring.isEmpty())
        return;
    const int at = int(ring.indexOf(window() ? window()->focusWidget() : nullptr));
    int next = 0;
    if (at >= 0) {
        const int n = int(ring.size());
        // Adding n keeps the index from going negative: with three controls, going back from 0
        // gives -1 % 3 = -1, then 2, the last one.
        next = ((backwards ? at - 1 : at + 1) % n + n) % n;
    }
    QWidget *target = ring[next];
    target->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // The title and action rows lie outside the scrolling body, so only content rows need
    // scrolling into view.
    if (rows_box_->isAncestorOf(target))
        body_->ensureWidgetVisible(target);
}

void Modal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kShade);
    if (!card_ || !card_->isVisible())
        return;
    // A soft black rim around the card: each ring adds a little, so it fades
    // from the full opacity at the edge to nothing `kShadowSize` pixels out.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor ring = Qt::black;
    // The opacity of one ring, chosen so that all of them together give the full value. With 16
    // rings and 0.30 it is 1 - 0.7^(1/16), about 0.022. Next to the card all 16 overlap and let
    // 0.7 of the background through; at the outer rim just one is left.
    ring.setAlphaF(float(1.0 - std::pow(1.0 - kShadowOpacity, 1.0 / kShadowSize)));
    p.setBrush(ring);
    const QRectF card = card_->geometry();
    for (int d = kShadowSize; d >= 1; --d)
        p.drawRoundedRect(card.adjusted(-d, -d, d, d), kCardRadius + d, kCardRadius + d);
}

void Modal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    place_outer_shade();
}

void Modal::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (outer_shade_)
        outer_shade_->hide();
}

// Shades the window outside the host's visible part. For a host 700 high at y = 60 in a window 860
// high, that leaves a strip of 60 above and one of 100 below. It is called again when the host
// moves or resizes, when the window resizes and when the dialog is shown.
void Modal::place_outer_shade()
{
    QWidget *host = parentWidget();
    if (!outer_shade_ || !host || !in_group_)
        return;
    if (isHidden()) {
        outer_shade_->hide();
        return;
    }
    QWidget *win = outer_shade_->parentWidget();
    // The dialog itself shades its page; this covers everything else, with a hole
    // where the page is so the card stays on top and takes its clicks.
    // Only the part of the page that shows: a page taller than its scroll area
    // reaches under the bars, which must stay covered.
    QRect shown(host->mapTo(win, QPoint(0, 0)), host->size());
    // Cuts the host's rectangle down by each ancestor below the window, since each of them clips
    // what it contains.
    for (QWidget *a = host->parentWidget(); a && a != win; a = a->parentWidget())
        shown &= QRect(a->mapTo(win, QPoint(0, 0)), a->size());
    QRegion outside(win->rect());
    outside -= shown;
    // A host that fills the window leaves nothing to cover.
    if (outside.isEmpty()) {
        outer_shade_->hide();
        return;
    }
    outer_shade_->setGeometry(win->rect());
    // The mask cuts the hole for pointer events as well as for painting, so clicks in it reach the
    // dialog below.
    outer_shade_->setMask(outside);
    if (outer_shade_->isHidden()) {
        // Raised only as it appears: a dialog of the window opened later stays above it.
        outer_shade_->show();
        outer_shade_->raise();
    }
}

// The shade takes every pointer event so nothing under the dialog sees it.
void Modal::mousePressEvent(QMouseEvent *event) { event->accept(); }
void Modal::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void Modal::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void Modal::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void Modal::wheelEvent(QWheelEvent *event) { event->accept(); }
