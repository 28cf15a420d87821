// The lobby view of the rooms page: visibility, a new room, a room by its code and the
// open rooms of the selected game.
#include "app/shell/control_looks.h"
#include "app/shell/main_window.h"
#include "app/ui/box_style.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "online/rooms_page_protocol.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using json = nlohmann::json;

namespace {

// Key filter for one cell of the room code. It handles what a line edit does not do alone:
// stepping back out of an empty cell, and dropping a typed character that RoomsPageText does not
// allow at this index. A paste is not checked here; it reaches the textEdited handler in
// _online_lobby_view as a whole text.
class InviteKeys : public QObject {
public:
    // The list is copied, so it must already hold all the cells when a filter is made. Its
    // QPointers turn null when a neighbouring cell is destroyed first.
    InviteKeys(QList<QPointer<QLineEdit>> cells, int index, QObject *parent)
        : QObject(parent), cells_(std::move(cells)), index_(index) {}

protected:
    // Returning true swallows the key, so the line edit never sees it; false lets the edit handle
    // it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // Backspace in an empty cell only moves to the previous cell and selects its character; a
        // second Backspace then deletes it. In cell 0 the test fails, and the key falls through to
        // the check below, which lets it pass because its text is not printable.
        if (key->key() == Qt::Key_Backspace && edit && edit->text().isEmpty() && index_ > 0) {
            if (QLineEdit *previous = cells_.value(index_ - 1)) {
                previous->setFocus();
                previous->selectAll();
            }
            return true;
        }
        // Arrows and other keys without text, control characters and Ctrl or Meta shortcuts go
        // through, so moving, copying and pasting keep working. Only a single printable character
        // is tested against the cell's index.
        const QString text = key->text();
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        return !command && text.size() == 1 && text[0].isPrint() && !RoomsPageText::allowed(index_, text[0]);
    }

private:
    QList<QPointer<QLineEdit>> cells_;
    int index_;
};

} // namespace

// Builds the lobby into content. The network must not be null here, which _online checks before
// the call. can_send is a snapshot taken when the page is built; of the controls below, only the
// join button works out its state again between rebuilds.
void Main::_online_lobby_view(bool can_send)
{
    QPointer<Main> self(this);
    if (selected_game == QLatin1String("chess"))
        _chess_clock_settings(content);
    // A click sends nothing: it changes room_visibility and rebuilds the page, so the selector
    // shows the new choice. Characters already typed into the code cells survive this, as they are
    // kept in invite_draft and not in the widgets.
    segmented(content, QStringLiteral("RoomVisibilitySelector"),
              {{QStringLiteral("Visibility_public"), QStringLiteral("Общая"), room_visibility == QLatin1String("public"),
                [self] {
                    if (!self)
                        return;
                    self->room_visibility = QStringLiteral("public");
                    self->_show_page(QStringLiteral("online"));
                }},
               {QStringLiteral("Visibility_private"), QStringLiteral("Приватная"), room_visibility == QLatin1String("private"),
                [self] {
                    if (!self)
                        return;
                    self->room_visibility = QStringLiteral("private");
                    self->_show_page(QStringLiteral("online"));
                }}},
              14);
    // Game, visibility and options are read at the click, not when the page is built, so a clock
    // chosen in the panel above needs no rebuild before a room is created.
    QPushButton *create = _button(QStringLiteral("Создать комнату"), [self] {
        if (self && self->network)
            self->network->command(QStringLiteral("create"), {{"game", self->selected_game.toStdString()},
                                                              {"visibility", self->room_visibility.toStdString()},
                                                              {"options", self->_network_game_options()}});
    }, true);
    create->setObjectName(QStringLiteral("CreateRoom"));
    create->setEnabled(can_send);
    // The kit's primary fill would hide that the button cannot be pressed yet.
    if (!can_send)
        create->setStyleSheet(create->styleSheet() + QStringLiteral("QPushButton:disabled { %1 color: %2; }")
                                                         .arg(_button_style(palette.surface).declarations(),
                                                              cssColor(palette.muted)));
    add_to(content, create);

    _spacer_px(12);
    add_to(content, _label(QStringLiteral("Войти в приватную комнату"), 16, false, true));
    QWidget *invite_row = _row(content, 10);
    invite_row->setObjectName(QStringLiteral("InviteRow"));
    QWidget *code_row = _row(invite_row, 6);
    code_row->setObjectName(QStringLiteral("InviteCode"));
    QPushButton *join = _button(QStringLiteral("Подключиться"), [self] {
        if (self && self->network)
            self->network->command(QStringLiteral("join"),
                                   {{"invite", RoomsPageText::code_of(self->invite_draft).toStdString()}});
    });
    join->setObjectName(QStringLiteral("JoinByCode"));
    // State for the draft as it stands at the build; the textEdited handler below brings it up to
    // date after each accepted edit.
    join->setEnabled(can_send && RoomsPageText::valid_code(invite_draft));
    // The padded draft is indexed by cell number, with a space standing for an empty cell. It must
    // therefore have at least CELLS characters.
    const QString draft = RoomsPageText::padded(invite_draft);
    // Shared by the handlers of all the cells, since one edit may rewrite the others. It holds
    // QPointers, so it does not own the widgets.
    auto cells = std::make_shared<QList<QPointer<QLineEdit>>>();
    // The cells are fields: their border follows the theme's field border.
    BoxStyle cell_box = _style(palette.card, 8, ControlLooks::of(palette).field_border);
    cell_box.margins = QMargins();
    const QString css = QStringLiteral("QLineEdit { %1 color: %2; padding: 0px; } QLineEdit:focus { border-color: %3; }")
                            .arg(cell_box.declarations(), cssColor(palette.text), cssColor(palette.accent));
    for (int i = 0; i < RoomsPageText::CELLS; ++i) {
        auto *cell = new QLineEdit;
        cell->setObjectName(QStringLiteral("InviteDigit%1").arg(i));
        cell->setAlignment(Qt::AlignCenter);
        // More than one character has to fit, or a line edit would cut a pasted code to its first
        // character before the handler could see it. After an accepted or refused edit the handler
        // writes back one character at most.
        cell->setMaxLength(6);
        cell->setMinimumSize(25, 44);
        cell->setPlaceholderText(i == 0 ? QStringLiteral("A") : i == 1 ? QStringLiteral("B") : QStringLiteral("·"));
        QFont f = cell->font();
        f.setPixelSize(17);
        cell->setFont(f);
        cell->setStyleSheet(css);
        cell->setText(draft[i] == QLatin1Char(' ') ? QString() : QString(draft[i]));
        add_to(code_row, cell);
        cells->append(cell);
    }
    auto guard = std::make_shared<bool>(false);
    QPointer<QPushButton> join_ptr = join;
    // A second loop is needed because each InviteKeys copies the list: made in the first loop, the
    // filter of cell 0 would know no other cell. The cell is the filter's parent, so both go
    // together.
    for (int i = 0; i < RoomsPageText::CELLS; ++i) {
        QLineEdit *cell = (*cells)[i];
        cell->installEventFilter(new InviteKeys(*cells, i, cell));
        connect(cell, &QLineEdit::textEdited, cell, [self, cells, i, guard, join_ptr](const QString &text) {
            if (!self || *guard)
                return;
            *guard = true;
            // The edit is worked out from the stored draft, the cell index and the cell's whole
            // new text. invite_draft changes only when the result is not refused.
            const RoomsPageText::CellEdit e = RoomsPageText::edit(self->invite_draft, i, text);
            if (!e.refused)
                self->invite_draft = e.draft;
            // All cells are refilled from the draft, whatever the outcome. After a refusal this
            // puts the old character back, and after an accepted paste it shows the characters in
            // their own cells. Filling them with setText does not emit textEdited.
            const QString now = RoomsPageText::padded(self->invite_draft);
            for (int k = 0; k < cells->size(); ++k)
                if (QLineEdit *c = (*cells)[k])
                    c->setText(now[k] == QLatin1Char(' ') ? QString() : QString(now[k]));
            // A refused edit leaves the focus and the join button as they were.
            if (e.refused) {
                if (QLineEdit *c = (*cells)[i])
                    c->setCursorPosition(c->text().size());
            } else {
                // The same condition as can_send in _online, but tested now, because the
                // connection or the pending commands may have changed since the page was built.
                if (join_ptr)
                    join_ptr->setEnabled(self->network && self->network->connected && self->network->pending.empty() &&
                                         RoomsPageText::valid_code(self->invite_draft));
                // A negative focus means the cursor stays where it is. The next cell is selected
                // whole, so that typing replaces its character instead of adding a second one.
                if (e.focus >= 0)
                    if (QLineEdit *next = (*cells)[e.focus]) {
                        next->setFocus();
                        next->selectAll();
                    }
            }
            *guard = false;
        });
        // Enter in a cell acts as the join button and does nothing while the button is disabled,
        // for example with an incomplete code.
        connect(cell, &QLineEdit::returnPressed, cell, [join_ptr] {
            if (join_ptr && join_ptr->isEnabled())
                join_ptr->click();
        });
    }
    add_to(invite_row, join);

    _spacer_px(12);
    add_to(content, _label(QStringLiteral("Открытые комнаты"), 16, false, true));
    // Counts only rooms of the selected game, so the empty notice also appears when the open rooms
    // all belong to other games.
    int listed = 0;
    for (const json &entry : network->public_rooms) {
        if (NetworkProtocol::text_or(entry, "game") != selected_game.toStdString())
            continue;
        const QString code = QString::fromStdString(NetworkProtocol::text_or(entry, "invite"));
        // The code is captured by value, because public_rooms may have changed by the time of the
        // click. The join command is the same one that a typed code sends.
        QPushButton *open = _button(QStringLiteral("%1 · %2  →").arg(code, RoomsPageText::variant_label(selected_game, entry)),
                                    [self, code] {
                                        if (self && self->network)
                                            self->network->command(QStringLiteral("join"), {{"invite", code.toStdString()}});
                                    });
        open->setObjectName(QStringLiteral("OpenRoom"));
        QFont f = open->font();
        f.setPixelSize(14);
        open->setFont(f);
        open->setEnabled(can_send);
        add_to(content, open);
        ++listed;
    }
    if (!listed)
        _paragraph(QStringLiteral("Пока нет свободных комнат"), content, 13);
    if (!network->connected)
        _paragraph(network->status, content, 13);
}

// The layout's own spacing still applies on both sides of the gap: with the 12 px set by _online,
// a gap of 12 px parts its neighbours by 36 px.
void Main::_spacer_px(int px)
{
    auto *gap = new QWidget;
    gap->setFixedHeight(px);
    add_to(content, gap);
}
