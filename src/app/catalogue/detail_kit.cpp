/*
 * Builds the parts a game's detail page is put together from: headers, record cards, mode cards,
 * tab and segment rows, and the statistics heading. Many of the builders set a `look` property on
 * a button, and detail_sheet_rules() writes the selectors that match it, so the names on both
 * sides must agree. A changed choice is shown by rebuilding: the press stores the new value, then
 * _show_page("detail") builds the page again with the highlight moved. Callbacks that reach back
 * into Main hold a QPointer to it and test it first, as they may run after the window is gone.
 */
#include "app/shell/main_window.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/icon_art.h"
#include "app/ui/shell_widgets.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "app/ui/table_toolkit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A back button in the toolkit's icon look, 40 × 40, kept at its size. A page's own
// (`shared`) takes the look from the window's sheet; a game screen's keeps a sheet of
// its own, as the screen's other toolbar buttons do.
QPushButton *backButton(Main *h, const QString &name, std::function<void()> back, bool shared)
{
    QPushButton *button = h->_button(QString(), std::move(back));
    button->setObjectName(name);
    button->setProperty("white_icon", h->_icon(QStringLiteral("back"), 22));
    button->setIconSize(QSize(22, 22));
    // The button has an icon and no text, so this is the name a screen reader gets.
    button->setAccessibleName(QStringLiteral("Назад"));
    if (shared)
        TableToolkit(h)._stable_icon_look(button);
    else
        TableToolkit(h)._stable_button(button, true);
    // Set after the look, so it overrides any size limits put on the button by the calls above.
    button->setFixedSize(40, 40);
    return button;
}

// Keeps a record card's look in step with its resume button.
class RecordHighlight : public QObject {
public:
    // `parent` is the watched button itself, which ties the filter's lifetime to that button.
    RecordHighlight(BoxWidget *card, BoxStyle plain, BoxStyle lit, QObject *parent)
        : QObject(parent), card_(card), plain_(plain), lit_(lit) {}

    // Asks the widget for its present state instead of trusting the event type, since hover and
    // focus overlap. When the mouse leaves a button that still has the focus, Leave arrives with
    // underMouse() false and hasFocus() true, so the card stays lit; it goes plain once both are
    // false.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Holds because the filter is installed on a QPushButton; it must not be installed on an
        // object that is not a widget.
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave: {
            // Qt updates both states before delivering these events.
            const bool on = w->underMouse() || w->hasFocus();
            if (card_)
                card_->setBoxStyle(on ? lit_ : plain_);
            break;
        }
        default:
            break;
        }
        // The event goes on to the button, which still needs it for its own hover and focus
        // handling.
        return false;
    }

private:
    // Goes null when the card is destroyed, so a late event on the button does not touch a dead
    // card.
    QPointer<BoxWidget> card_;
    BoxStyle plain_, lit_;
};

// A card whose overlay buttons follow its size.
class RecordCard : public BoxWidget {
public:
    using BoxWidget::BoxWidget;
    // Both are children of the card but stay outside its layout, so resizeEvent() has to place
    // them. They are null on a card that cannot be opened, and overlay_delete is also null where
    // there is nothing to remove.
    QPointer<QWidget> overlay_resume;
    QPointer<QWidget> overlay_delete;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        BoxWidget::resizeEvent(e);
        // The resume button covers the whole card, so a press anywhere outside the bin opens the
        // record.
        if (overlay_resume)
            overlay_resume->setGeometry(rect());
        if (overlay_delete) {
            const QMargins m = boxStyle().margins;
            // Puts the bin over the 32 × 36 slot that _sudoku_record_card() leaves at the right
            // end of the row. On a 300 × 60 card with margins of 12, x is 300 - 12 - 32 = 256 and
            // y is (60 - 36) / 2 = 12, so the bin ends 12 pixels from the right edge, as the slot
            // does.
            overlay_delete->setGeometry(width() - m.right() - 32, (height() - 36) / 2, 32, 36);
            // The resume button lies over the same spot; the bin has to be above it to get its own
            // presses.
            overlay_delete->raise();
        }
    }
};

} // namespace

// Lays out the back button and the page's title in one row. The title wraps and takes all the
// width the button leaves, so a long name grows downwards instead of pushing the row wider.
void Main::_page_header(QWidget *parent, const QString &title, std::function<void()> back)
{
    QWidget *row = _row(parent, 6);
    row->setObjectName(QStringLiteral("PageHeader"));
    QPushButton *button = backButton(this, QStringLiteral("PageBack"), std::move(back), true);
    row->layout()->addWidget(button);
    QLabel *label = _label(title, 24, false, true);
    // As high as the back button, so a title of one line is centred against it.
    label->setMinimumHeight(40);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    row->layout()->addWidget(label);
    // setStretchFactor() belongs to box layouts, not to QLayout. The cast is unchecked and relies
    // on _row() giving its widget a QHBoxLayout.
    static_cast<QHBoxLayout *>(row->layout())->setStretchFactor(label, 1);
}

// Unlike _page_header(), it has no title and hands the row back, so the caller can go on adding to
// it after the spacer.
QWidget *Main::_game_header(QWidget *parent, std::function<void()> back)
{
    QWidget *row = _row(parent, 8);
    row->setObjectName(QStringLiteral("GameHeader"));
    QPushButton *button = backButton(this, QStringLiteral("GameBack"), std::move(back), false);
    row->layout()->addWidget(button);
    row->layout()->setAlignment(button, Qt::AlignVCenter);
    _spacer(row);
    return row;
}

// A button by type, to share the toolkit's icon look, but only a sign on the card it sits in: it
// takes neither mouse nor focus, so a press on it reaches the card's own button. It is made
// without a parent; the layout it is added to gives it one.
QPushButton *Main::_arrow_badge()
{
    auto *badge = new QPushButton;
    badge->setObjectName(QStringLiteral("ArrowBadge"));
    badge->setProperty("white_icon", _icon(QStringLiteral("chevron_right"), 20));
    badge->setIconSize(QSize(20, 20));
    TableToolkit(this)._stable_icon_look(badge);
    badge->setFixedSize(32, 32);
    badge->setMinimumHeight(32);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setFocusPolicy(Qt::NoFocus);
    return badge;
}

// Returns an empty column for the caller to fill, set off from what stands above it by 12 pixels.
QWidget *Main::_section_heading(QWidget *parent)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(0);
    add_to(parent, box);
    return box;
}

// The two states differ in their colours alone. Radius and margins are the same, so
// RecordHighlight can swap one for the other without moving the card's contents or the bin.
BoxStyle Main::_sudoku_record_style(bool active) const
{
    QColor fill = active ? palette.selected : palette.surface;
    fill.setAlphaF(0.65f);
    QColor border = active ? palette.accent : palette.line;
    border.setAlphaF(0.8f);
    BoxStyle s = _style(fill, 12, border);
    s.margins = QMargins(12, 12, 12, 12);
    return s;
}

// `open` and `remove` decide what the card can do. With `open` alone it shows an arrow and the
// whole card is pressable; with both, a bin takes the arrow's place. Without `open` the card is
// plain text, and `remove` is then ignored.
QWidget *Main::_sudoku_record_card(QWidget *parent, const QString &title, const QString &caption,
                                   const QList<Metric> &metrics, std::function<void()> open,
                                   std::function<void()> remove)
{
    auto *card = new RecordCard(_sudoku_record_style());
    card->setObjectName(QStringLiteral("RecordCard"));
    auto *row = new QHBoxLayout(card);
    // The same margins that resizeEvent() reads from the style, which keeps the slot and the bin
    // over it in line.
    row->setContentsMargins(card->boxStyle().margins);
    row->setSpacing(8);

    auto *identity = new QVBoxLayout;
    identity->setSpacing(4);
    identity->addWidget(_label(caption, 10, true));
    identity->addWidget(_label(title, 13, false, true));
    row->addLayout(identity, 1);
    row->setAlignment(identity, Qt::AlignVCenter);

    for (const Metric &metric : metrics) {
        auto *column = new QWidget;
        // A minimum, so a longer value can still widen its column. The narrow width is chosen by
        // the label's text: a count column under another label gets 58.
        column->setMinimumWidth(metric.label == QStringLiteral("Кол-во") ? 42 : 58);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        QLabel *label = _label(metric.label, 10, true);
        QLabel *value = _label(metric.value, 13, false, true);
        label->setAlignment(Qt::AlignRight);
        value->setAlignment(Qt::AlignRight);
        layout->addWidget(label);
        layout->addWidget(value);
        row->addWidget(column, 0, Qt::AlignVCenter);
    }

    if (open) {
        if (remove) {
            // Keeps room in the row for the bin, which floats outside the layout. Its size must
            // match the one in resizeEvent(), or the last metric could run under the bin.
            auto *slot = new QWidget;
            slot->setFixedSize(32, 36);
            row->addWidget(slot, 0, Qt::AlignVCenter);
        } else {
            row->addWidget(_arrow_badge(), 0, Qt::AlignVCenter);
        }
        // Made after the labels and columns, so it is stacked above them and gets the presses
        // meant for the card.
        auto *resume = new QPushButton(card);
        resume->setObjectName(QStringLiteral("ResumeButton"));
        resume->setCursor(Qt::PointingHandCursor);
        resume->setAccessibleName(title);
        resume->setProperty("look", "bare");
        resume->setAttribute(Qt::WA_Hover);
        QObject::connect(resume, &QPushButton::clicked, resume, [open] { open(); });
        // Parented to the button it watches. Both styles are worked out here from the present
        // palette and kept as copies.
        resume->installEventFilter(new RecordHighlight(card, _sudoku_record_style(false), _sudoku_record_style(true), resume));
        card->overlay_resume = resume;
        if (remove) {
            // A sibling of the resume button and not its child: pressing it does not open the
            // record, and moving the mouse onto it counts as leaving the resume button, so the
            // card goes plain unless that button has the focus.
            auto *trash = new QPushButton(card);
            trash->setObjectName(QStringLiteral("DeleteSavedGame"));
            trash->setCursor(Qt::PointingHandCursor);
            trash->setAccessibleName(QStringLiteral("Удалить"));
            const QPixmap white = _icon(QStringLiteral("trash"), 20);
            trash->setIcon(IconArt::stateIcon(white, palette.muted, QColor(0xff8a8a), palette.muted));
            trash->setIconSize(QSize(20, 20));
            trash->setProperty("look", "bare");
            QObject::connect(trash, &QPushButton::clicked, trash, [remove] { remove(); });
            card->overlay_delete = trash;
        }
    }
    // Added once the overlays are in place, so the resize the parent's layout causes finds both
    // pointers set.
    add_to(parent, card);
    return card;
}

// Makes one wide button whose labels are its children. An online card has three outcomes: none at
// all without a network client, unless the caller passed `unavailable`; a disabled "coming soon"
// card if the server does not host the selected game; otherwise a card that opens the online page.
void Main::_mode_card(QWidget *parent, const QString &title, const QString &subtitle, const QString &icon,
                      const QString &mode, bool primary, bool unavailable)
{
    // An online game needs the network client; without one the card would lead nowhere.
    if (mode == QLatin1String("online") && !network && !unavailable)
        return;
    // A game whose rooms the server does not hold yet shows its card as coming soon
    // rather than leading to a refusal.
    if (mode == QLatin1String("online") && !NetworkProtocol::hosted_game(selected_game.toStdString()))
        unavailable = true;
    QPointer<Main> self(this);
    QPushButton *button = _button(QString(), [self, mode] {
        if (!self)
            return;
        if (mode == QLatin1String("online")) {
            // Tested again at the press, as the card may have been built earlier under other
            // conditions. Without a client the online page is still shown.
            if (self->network)
                self->network->start();
            self->_show_page(QStringLiteral("online"));
            return;
        }
        self->_start_game(mode);
    });
    button->setObjectName(QStringLiteral("Mode_") + mode);
    button->setMinimumHeight(60);
    // Drawn by the window's sheet (detail_sheet_rules), as the segments and tabs are.
    button->setProperty("look", primary ? "mode_primary" : "mode");
    button->setAccessibleName(title);

    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    auto *slot = new QLabel;
    // One width for every icon, so the titles of stacked cards start at the same x whatever the
    // icon's shape.
    slot->setFixedWidth(35);
    slot->setAlignment(Qt::AlignCenter);
    const QPixmap texture = _icon(icon, 28);
    const QPixmap tinted = IconArt::tinted(texture, palette.text);
    // The icon is shown at a quarter of the texture's pixel size. A texture of 112 × 84 gives 28 ×
    // 21, scaled to 56 × 42 pixels at a device pixel ratio of 2; the slot then stays 28 high, the
    // least it may be. A missing texture counts as 28 × 28.
    const QSize shown = texture.isNull() ? QSize(28, 28) : texture.size() / 4;
    slot->setPixmap(tinted.scaled(shown * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    slot->setFixedHeight(std::max(28, shown.height()));
    row->addWidget(slot, 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel *titleLabel = _label(title, 16);
    titleLabel->setObjectName(QStringLiteral("ModeTitle"));
    titleLabel->setWordWrap(true);
    text->addWidget(titleLabel);
    QLabel *sub = _label(subtitle, 12, true);
    sub->setObjectName(QStringLiteral("ModeSubtitle"));
    sub->setWordWrap(true);
    text->addWidget(sub);
    row->addLayout(text, 1);
    if (unavailable) {
        QLabel *soon = _label(QStringLiteral("Скоро"), 11, false, true);
        soon->setObjectName(QStringLiteral("ModeSoon"));
        soon->setAlignment(Qt::AlignCenter);
        soon->setContentsMargins(8, 3, 8, 3);
        const StateLook &badge = ControlLooks::of(palette).soon_badge;
        soon->setStyleSheet(QStringLiteral("QLabel#ModeSoon { background: %1; color: %2; border-radius: 9px; }")
                                .arg(cssColor(badge.fill), cssColor(badge.ink)));
        row->addWidget(soon, 0, Qt::AlignVCenter);
        button->setEnabled(false);
        if (palette.isDark()) {
            // An effect on the button takes in its children too, so here the badge fades with the
            // rest.
            auto *fade = new QGraphicsOpacityEffect(button);
            fade->setOpacity(0.55);
            button->setGraphicsEffect(fade);
        } else {
            // On a light page the faded badge would drop below a readable contrast:
            // the card's own words fade, the badge stays whole.
            for (QWidget *part : {static_cast<QWidget *>(slot), static_cast<QWidget *>(titleLabel),
                                  static_cast<QWidget *>(sub)}) {
                // An effect serves one widget at a time and is owned by it, so each part needs its
                // own.
                auto *fade = new QGraphicsOpacityEffect(part);
                fade->setOpacity(0.55);
                part->setGraphicsEffect(fade);
            }
        }
    } else {
        row->addWidget(_arrow_badge(), 0, Qt::AlignVCenter);
    }
    // Must come after the last child is added: findChildren() sees what is there now, and a child
    // added later would take mouse events itself instead of leaving them to the card.
    for (QWidget *child : button->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    add_to(parent, button);
}

// Returns the rules as text with the colours written into it, so another palette needs another
// call.
QString Main::detail_sheet_rules(const Palette &palette)
{
    // Rules of the window's sheet rather than one sheet per button: a detail page has
    // a dozen of these, and a sheet of its own is parsed and polished again for each
    // every time the page is built. Each rule outweighs the standard button rules
    // before it (one attribute more), as a button's own sheet would.
    auto box = [](const QColor &fill, int radius, const QColor &border, QMargins margins) {
        BoxStyle s;
        s.fill = fill;
        s.radius = radius;
        s.border = border;
        s.margins = margins;
        return s;
    };
    // A button that is only a pressable area over its card (a saved game, its bin).
    QString css = QStringLiteral("QPushButton[look=\"bare\"], QPushButton[look=\"bare\"]:hover, QPushButton[look=\"bare\"]:pressed, "
                                 "QPushButton[look=\"bare\"]:focus, QPushButton[look=\"bare\"]:disabled "
                                 "{ background: transparent; border: none; padding: 0; }\n");
    css += TableToolkit::stable_looks(palette);
    for (const bool primary : {false, true}) {
        const QString look = QLatin1String(primary ? "QPushButton[look=\"mode_primary\"]" : "QPushButton[look=\"mode\"]");
        QColor fill = primary ? palette.selected : palette.surface;
        fill.setAlphaF(0.38f);
        const BoxStyle rest = box(fill, 12, primary ? palette.accent : palette.line, QMargins());
        // Only the border changes, to the accent colour. A primary card has that border at rest
        // already, so hover and focus leave it looking the same.
        BoxStyle lit = rest;
        lit.border = palette.accent;
        css += QStringLiteral("%1 { %2 }\n%1:hover, %1:pressed, %1:focus { %3 }\n"
                              "%1 QLabel#ModeTitle { color: %4; } %1 QLabel#ModeSubtitle { color: %5; }\n")
                   .arg(look, rest.declarations(), lit.declarations(), cssColor(palette.text), cssColor(palette.muted));
    }
    for (const bool active : {false, true}) {
        const QString look = QLatin1String(active ? "QPushButton[look=\"tab_active\"]" : "QPushButton[look=\"tab\"]");
        const StateLook &chosen = ControlLooks::of(palette).segment_active;
        const BoxStyle fill = box(active ? chosen.fill : palette.card, 8, Qt::transparent, QMargins());
        // One look for every state: only a rebuild after a press moves the highlight.
        css += QStringLiteral("%1, %1:hover, %1:pressed, %1:focus { %2 color: %3; }\n")
                   .arg(look, fill.declarations(), cssColor(active ? chosen.ink : palette.text));
    }
    for (const bool current : {false, true}) {
        const QString look =
            QLatin1String(current ? "QPushButton[look=\"segment_current\"]" : "QPushButton[look=\"segment\"]");
        const BoxStyle normal = box(current ? palette.accent : QColor(Qt::transparent), 8, Qt::transparent, QMargins(4, 0, 4, 0));
        BoxStyle hover = normal;
        hover.fill = current ? mixColors(palette.accent, Qt::white, 0.08) : palette.selected;
        const QColor ink = current ? palette.on_accent : palette.text;
        // The focus rule sets just a border and comes last: a segment that is both hovered and
        // focused keeps the hover fill and gets the accent outline.
        css += QStringLiteral("%1 { %2 color: %4; }\n%1:hover, %1:pressed { %3 color: %4; }\n%1:focus { border: 1px solid %5; }\n")
                   .arg(look, normal.declarations(), hover.declarations(), cssColor(ink), cssColor(palette.accent));
    }
    return css;
}

// Builds a row of equal tabs with the one at index `current` lit; an index outside the list lights
// none. `change` may be empty, and a press then simply rebuilds the page.
void Main::tabs(Main *h, QWidget *parent, const QStringList &titles, int current, std::function<void(int)> change)
{
    auto *panel = static_cast<BoxWidget *>(h->_panel(parent, h->palette.card));
    BoxStyle card = h->_style(h->palette.card, 10);
    card.margins = QMargins();
    panel->setBoxStyle(card);
    panel->setObjectName(QStringLiteral("Tabs"));
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    QWidget *row = h->_row(panel, 0);
    QPointer<Main> guard(h);
    for (int i = 0; i < titles.size(); ++i) {
        QPushButton *b = h->_button(titles[i], [guard, change, i] {
            if (!guard)
                return;
            // Runs before the page is shown again, so the new build already reads the new choice.
            if (change)
                change(i);
            guard->_show_page(QStringLiteral("detail"));
        });
        b->setObjectName(QStringLiteral("Tab_%1").arg(i));
        b->setMinimumHeight(42);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFont(Fonts::FONT(12));
        const bool active = i == current;
        b->setProperty("look", active ? "tab_active" : "tab");
        b->setProperty("active", active);
        row->layout()->addWidget(b);
    }
}

// Keeps no selection of its own: `current` is read once, here. A segment's action has to store the
// choice and show the page again, or the highlight stays where it was.
void Main::segmented(QWidget *parent, const QString &row_name, const QList<Segment> &segments, int font_px)
{
    BoxStyle panelStyle = _style(palette.card, 10);
    panelStyle.margins = QMargins();
    auto *panel = new BoxWidget(panelStyle);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *row = _row(panel, 0);
    row->setObjectName(row_name);
    for (const Segment &segment : segments) {
        QPushButton *b = _button(segment.title, segment.action);
        b->setObjectName(segment.name);
        b->setFixedHeight(42);
        b->setFont(Fonts::FONT(font_px));
        b->setProperty("look", segment.current ? "segment_current" : "segment");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->layout()->addWidget(b);
    }
    add_to(parent, panel);
}

// Sudoku has its own list and its own field; the other games share ai_difficulty. The hardest
// level is "hard" in one and "impossible" in the other, so a value from one field may match
// nothing in the other list, and then no segment is lit.
void Main::_difficulty_selector(QWidget *parent)
{
    struct Entry {
        const char *key;
        const char *title;
    };
    static const Entry sudoku[] = {{"easy", "Лёгкое"}, {"normal", "Нормальное"}, {"hard", "Сложное"}};
    static const Entry computer[] = {{"easy", "Лёгкий"}, {"normal", "Нормальный"}, {"impossible", "Невозможный"}};
    const bool isSudoku = selected_game == QLatin1String("sudoku");
    // Points into this window, so the press handler below must test `self` before writing through
    // it.
    QString *field = isSudoku ? &sudoku_difficulty : &ai_difficulty;
    QPointer<Main> self(this);
    QList<Segment> segments;
    // The choice works as a range because both lists have the same length. With different lengths
    // they would turn into pointers and the loop would not compile.
    for (const Entry &e : isSudoku ? sudoku : computer) {
        const QString key = QString::fromUtf8(e.key);
        segments.append({QStringLiteral("Difficulty_") + key, QString::fromUtf8(e.title), *field == key, [self, field, key] {
                             if (!self)
                                 return;
                             *field = key;
                             self->_show_page(QStringLiteral("detail"));
                         }});
    }
    segmented(parent, QStringLiteral("DifficultySelector"), segments, 12);
}

// Resetting takes two steps: the press asks for confirmation, and the accepted answer calls
// `reset_stats`. If that returns true the page is rebuilt to show the new numbers; false leaves it
// as it stands. `reset_stats` must not be empty, as it is called without a check.
QPushButton *Main::_stats_heading(QWidget *parent, const QString &reset_name, const QString &confirm_text,
                                  std::function<bool(Main *)> reset_stats)
{
    QWidget *heading = _row(parent, 8);
    QLabel *title = _label(QStringLiteral("Статистика"), 16, false, true);
    heading->layout()->addWidget(title);
    static_cast<QHBoxLayout *>(heading->layout())->setStretchFactor(title, 1);
    QPointer<Main> guard(this);
    QPushButton *reset = _button(QStringLiteral("Сбросить"), [guard, confirm_text, reset_stats] {
        if (!guard)
            return;
        ConfirmDialog::ask(guard, QStringLiteral("Сбросить статистику?"), confirm_text, QStringLiteral("Сбросить"),
                           [guard, reset_stats] {
                               // The window may have closed while the question was open, so the
                               // guard is tested a second time.
                               if (guard && reset_stats(guard))
                                   guard->_show_page(QStringLiteral("detail"));
                           });
    });
    reset->setObjectName(reset_name);
    reset->setMinimumHeight(32);
    reset->setFixedHeight(32);
    reset->setFont(Fonts::FONT(12));
    heading->layout()->addWidget(reset);
    return reset;
}

// Goes straight into the page's `content`; the caller fills the box it gets back.
QWidget *Main::_section(const QString &name)
{
    QWidget *box = _vbox(content, 8);
    box->setObjectName(name);
    return box;
}
