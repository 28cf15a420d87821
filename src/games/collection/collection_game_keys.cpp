// The action rows of the collection screen, one set per kind.
#include "games/collection/collection_game.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "games/collection/collection_board.h"
#include "games/collection/collection_rules.h"
#include "app/ui/table_toolkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using nlohmann::json;

namespace {

// The row's layout is set before the row is handed out because add() reaches it through
// row->layout(). Adding the row to `rows` also gives it its place, so a caller has nothing left to
// insert.
QWidget *button_row(QVBoxLayout *rows, int gap)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(gap);
    rows->addWidget(row);
    return row;
}

// A host button that shares its row's width and leaves the keys with the screen.
QPushButton *add(QWidget *row, QPushButton *b, const QString &name, int height = 38)
{
    b->setObjectName(name);
    b->setMinimumHeight(height);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    row->layout()->addWidget(b);
    return b;
}

// HexRgb writes six digits and drops the alpha: a half-transparent red becomes #ff0000. Where
// transparency matters the caller has to test alpha() itself, as build_card_row does before it
// writes a fill.
QString css_color(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

// Builds the buttons of domino, uno and durak. Durak gets one button and returns early; the other
// two share a draw button, and uno adds a row of four colours while a wild card is selected.
// Labels and enabled states are read from `state` once, so a later change shows only after another
// build.
void CollectionGame::build_card_row(QVBoxLayout *rows)
{
    // The callbacks hold a guarded pointer that turns null when the screen is destroyed, so a late
    // click does nothing instead of reaching a dead object.
    QPointer<CollectionGame> self(this);
    // Seat 0 is the local player, online as well, since the mirrored state counts its turn from
    // the local seat. A missing turn counts as 0.
    const bool mine = state.value("turn", 0) == 0;
    QWidget *row = button_row(rows, 8);
    if (kind == QLatin1String("durak")) {
        if (state.value("defender", -1) != 0) {
            // The same durak_pass() under two names: two hands give «Бито», three or more give
            // «Пас».
            const QString text = state["hands"].size() > 2 ? QStringLiteral("Пас") : QStringLiteral("Бито");
            QPushButton *pass = add(row, host->_button(text, [self] { if (self) self->durak_pass(); }),
                                    QStringLiteral("CollectionPass"));
            pass->setEnabled(mine && CollectionRules::durak_all_covered(state));
        } else {
            QPushButton *take = add(row, host->_button(QStringLiteral("Взять"), [self] { if (self) self->durak_take(); }),
                                    QStringLiteral("CollectionTake"));
            take->setEnabled(mine && !state["table"].empty());
        }
        return;
    }
    // One button and one draw_action() serve both kinds, and the label follows the state: domino
    // offers to skip when the stock is empty, uno offers to keep the card once `drawn` is 0 or
    // more.
    QString text;
    if (kind == QLatin1String("domino"))
        text = state["stock"].empty() ? QStringLiteral("Пропустить") : QStringLiteral("Взять");
    else
        text = state.value("drawn", -1) >= 0 ? QStringLiteral("Оставить карту") : QStringLiteral("Взять карту");
    QPushButton *draw = add(row, host->_button(text, [self] { if (self) self->draw_action(); }),
                            QStringLiteral("CollectionDraw"));
    draw->setEnabled(mine);
    // Only a wild card waits for its colour; online the card just sent stays selected
    // until the room answers, and a plain one needs no colour row.
    if (kind != QLatin1String("uno") || selection.size() != 2 || selection[0] != "card" || !selection[1].is_number_integer())
        return;
    const int chosen = selection[1].get<int>();
    const json &hand = state["hands"][0];
    // The index comes from the selection, not from the hand, so it is checked before use: with 5
    // cards, 5 or -1 ends here. The array test comes before [0] because indexing a json number or
    // string that way fails.
    if (chosen < 0 || chosen >= int(hand.size()) || !hand[size_t(chosen)].is_array() || hand[size_t(chosen)][0] != 4)
        return;
    static const QString names[4] = {QStringLiteral("Красный"), QStringLiteral("Жёлтый"), QStringLiteral("Зелёный"),
                                     QStringLiteral("Синий")};
    QWidget *colours = button_row(rows, 5);
    // c is at once the index into `names`, the index into COLORS and the colour passed to
    // play_colour(), so the three orders must stay the same.
    for (int c = 0; c < 4; ++c) {
        QPushButton *b = add(colours, host->_button(names[c], [self, c] { if (self) self->play_colour(c); }),
                             QStringLiteral("CollectionColor%1").arg(c));
        b->setFont(Fonts::FONT(11));
        const StateLook look = ControlLooks::of(host->palette).colour_choice(CollectionBoard::COLORS[size_t(c)]);
        QString css = QStringLiteral("QPushButton { color: %1; }").arg(css_color(look.ink));
        if (look.fill.alpha() > 0)
            css += QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; }"
                                  "QPushButton:hover, QPushButton:focus { border-color: %3; }")
                       .arg(css_color(look.fill), css_color(look.border), css_color(host->palette.accent));
        // The button's own sheet goes first, since between rules of equal weight in a Qt style
        // sheet the later one wins.
        b->setStyleSheet(helper->_own_sheet(b) + css);
    }
}

void CollectionGame::build_solitaire_row(QVBoxLayout *rows)
{
    QPointer<CollectionGame> self(this);
    QWidget *row = button_row(rows, 8);
    QPushButton *back = helper->_icon_button(QStringLiteral("undo"), [self] { if (self) self->undo(); },
                                             QStringLiteral("Отменить ход"));
    add(row, back, QStringLiteral("CollectionUndo"));
    // Undo needs a stored step, and a finished game takes none back even when steps remain.
    back->setEnabled(!history.empty() && !over());
    QPushButton *home = add(row, host->_button(QStringLiteral("В основание"), [self] { if (self) self->to_foundation(); }),
                            QStringLiteral("CollectionFoundation"));
    home->setEnabled(selection.size() == 3);
}

void CollectionGame::build_kakuro_rows(QVBoxLayout *rows)
{
    QPointer<CollectionGame> self(this);
    // In its place before its digits are made, as the word game's keyboard.
    auto *pad = new QWidget;
    rows->addWidget(pad);
    auto *grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    // Digits and eraser act on the chosen cell, so they stay disabled until the selection has
    // three parts and starts with "cell".
    const bool cell = selection.size() == 3 && selection[0] == "cell";
    const ButtonLooks &keys = ControlLooks::of(host->palette).keypad;
    // The digits' look is the pad's sheet, read once, rather than a sheet on each digit.
    const auto state = [](const char *name, const StateLook &l) {
        return QStringLiteral("QPushButton[digit=\"true\"]%1 { background-color: %2; border-color: %3; color: %4; }\n")
            .arg(QLatin1String(name), cssColor(l.fill), cssColor(l.border), cssColor(l.ink));
    };
    // Order matters: the rules for the states weigh the same, so pressed must follow hover, and
    // disabled comes last to win when several apply.
    pad->setStyleSheet(
        QStringLiteral("QPushButton[digit=\"true\"] { border: 1px solid %1; border-radius: %2px; padding: 0px; }\n")
            .arg(cssColor(keys.normal.border))
            .arg(keys.radius) +
        state("", keys.normal) + state(":hover", keys.hover) + state(":pressed", keys.pressed) +
        state(":disabled", keys.disabled));
    for (int n = 1; n <= 9; ++n) {
        QPushButton *b = host->_button(QString::number(n), [self, n] { if (self) self->enter_digit(n); });
        b->setObjectName(QStringLiteral("CollectionDigit%1").arg(n));
        // The pad's selectors match on this property. It is set before the key enters the pad, as
        // a property changed after styling does not restyle a widget by itself.
        b->setProperty("digit", true);
        b->setFont(Fonts::FONT(20));
        b->setFixedHeight(44);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(cell);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumWidth(0);
        // Five to a line: 5 lands at row 0, column 4, and 7 at row 1, column 1. The nine digits
        // leave row 1, column 4 free for the eraser, which sends 0 through the same enter_digit().
        grid->addWidget(b, (n - 1) / 5, (n - 1) % 5);
    }
    QPushButton *erase = helper->_icon_button(QStringLiteral("erase"), [self] { if (self) self->enter_digit(0); },
                                              QStringLiteral("Стереть"));
    erase->setObjectName(QStringLiteral("CollectionErase"));
    erase->setFixedHeight(44);
    erase->setFocusPolicy(Qt::NoFocus);
    erase->setEnabled(cell);
    erase->setMinimumWidth(0);
    grid->addWidget(erase, 1, 4);
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, 1);
    QWidget *row = button_row(rows, 8);
    add(row, host->_button(QStringLiteral("Подсказка"), [self] { if (self) self->hint(); }),
        QStringLiteral("CollectionHint"));
}

void CollectionGame::build_word_rows(QVBoxLayout *rows)
{
    QPointer<CollectionGame> self(this);
    // The best mark each letter has had in any guess.
    QHash<QChar, int> best;
    // The marks are not read from the state but worked out again from the answer and the guesses
    // at each build, so a new word starts with unmarked keys.
    const QString answer = QString::fromStdString(state.value("answer", std::string()));
    for (const json &g : state["guesses"]) {
        const QString word = QString::fromStdString(g.get<std::string>());
        const std::array<int, 5> marks = CollectionRules::word_marks(answer, word);
        // The -1 default lies below the marks 0 to 2, so a first mark of 0 is kept; after that a
        // letter marked 2 and later 0 stays at 2. The second bound covers a word shorter than five
        // letters.
        for (int i = 0; i < 5 && i < word.size(); ++i)
            best[word[i]] = std::max(best.value(word[i], -1), marks[size_t(i)]);
    }
    static const char *const kRows[3] = {"ЙЦУКЕНГШЩЗХЪ", "ФЫВАПРОЛДЖЭ", "ЯЧСМИТЬБЮ"};
    // One sheet for the whole keyboard, each key's mark picking its colours: a sheet
    // of each key's own would be read, and make a style of its own, for every key at
    // every rebuild.
    static const QString kKeySheet = [] {
        const char *const fills[3] = {"#3c4c59", "#927334", "#28796b"};
        QString sheet = QStringLiteral("QPushButton { padding: 0px; min-width: 0px; }");
        for (int mark = 0; mark < 3; ++mark)
            sheet += QStringLiteral("QPushButton[mark=\"%1\"] { background-color: %2; color: #ffffff; border-radius: 6px; }")
                         .arg(mark)
                         .arg(QLatin1String(fills[mark]));
        return sheet;
    }();
    // In its place before its keys are made: a widget with a sheet of its own,
    // moved, restyles every widget inside it again.
    auto *keys = new QWidget;
    rows->addWidget(keys);
    keys->setStyleSheet(kKeySheet);
    auto *lines = new QVBoxLayout(keys);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    for (const char *letters : kRows) {
        auto *row = new QWidget(keys);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        for (const QChar ch : QString::fromUtf8(letters)) {
            const QString letter(ch);
            QPushButton *b = host->_button(letter, [self, letter] { if (self) self->type_letter(letter); });
            b->setObjectName(QStringLiteral("CollectionKey") + letter);
            b->setFont(Fonts::FONT(12));
            b->setFixedHeight(32);
            b->setMinimumWidth(0);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setFocusPolicy(Qt::NoFocus);
            // A letter not guessed yet gets -1, for which the sheet has no selector, so it keeps
            // the ordinary colours. As on the digit pad, the property is set before the key joins
            // its row.
            b->setProperty("mark", best.value(ch, -1));
            line->addWidget(b);
        }
        lines->addWidget(row);
    }
    QWidget *row = button_row(rows, 6);
    add(row, host->_button(QStringLiteral("⌫"), [self] { if (self) self->delete_letter(); }),
        QStringLiteral("CollectionBackspace"));
    add(row, host->_button(QStringLiteral("Проверить"), [self] { if (self) self->submit(); }, true),
        QStringLiteral("CollectionSubmit"));
}
