// The collection screen's controls: header, text panel, board and the action rows of each kind.
#include "games/collection/collection_game.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "games/collection/collection_board.h"
#include "games/collection/collection_rules.h"
#include "app/ui/table_toolkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

using nlohmann::json;

namespace {

// Falls back to 0 for an unknown kind, so the result can index TITLES without a check.
int kind_index(const QString &kind)
{
    for (size_t i = 0; i < CollectionRules::IDS.size(); ++i)
        if (kind.toStdString() == CollectionRules::IDS[i])
            return int(i);
    return 0;
}

// Indexed by the trump number, 0 to 3, so reordering the signs would show the wrong suit.
const char *const kSuits[4] = {"♠", "♥", "♦", "♣"};

// Hand 0 is the local player's. A state without hands gives 0 instead of failing.
int hand_size(const json &s) { return s.contains("hands") && !s["hands"].empty() ? int(s["hands"][0].size()) : 0; }
int stock_size(const json &s) { return s.contains("stock") ? int(s["stock"].size()) : 0; }

// Whose turn it is in a card game; `numbered` names the computer when there are several.
QString turn_line(const json &s, bool numbered)
{
    const int turn = s.value("turn", 0);
    const int players = s.contains("hands") ? int(s["hands"].size()) : 0;
    if (turn == 0)
        return QStringLiteral("Ваш ход");
    if (numbered && players > 2)
        return QStringLiteral("Ход компьютера %1").arg(turn);
    return QStringLiteral("Ход компьютера");
}

// Room for the longest pile.
void fit_solitaire(CollectionBoard &board, const json &s)
{
    int longest = 1;
    if (const auto piles = s.find("piles"); piles != s.end())
        for (const json &p : *piles)
            longest = std::max(longest, int(p.size()));
    // 18 pixels for each card after the first on a base of 140, but not under 300: 9 cards give
    // 284 and so 300, 10 cards give 302.
    board.setMinimumHeight(std::max(300, 140 + (longest - 1) * 18));
}

// The status and info lines of a running game of each kind.
void hand_texts(const json &s, QString &line, QString &text)
{
    line = turn_line(s, true);
    text = QStringLiteral("В запасе: %1 · У вас: %2").arg(stock_size(s)).arg(hand_size(s));
}

void durak_texts(const json &s, QString &line, QString &text)
{
    line = turn_line(s, false);
    // The clamp keeps a trump outside 0..3 from reading past the four suit signs.
    text = QStringLiteral("Козырь: %1 · В колоде: %2 · У вас: %3")
               .arg(QString::fromUtf8(kSuits[std::clamp(s.value("trump", 0), 0, 3)]))
               .arg(stock_size(s))
               .arg(hand_size(s));
}

void solitaire_texts(const json &s, QString &line, QString &text)
{
    line = CollectionRules::TITLES[3];
    int home = 0;
    for (const json &f : s["foundations"])
        home += int(f.size());
    text = QStringLiteral("Собрано %1 из 52 · Ходов: %2").arg(home).arg(s.value("actions", 0));
}

void kakuro_texts(const json &s, QString &line, QString &text)
{
    line = CollectionRules::TITLES[4];
    int filled = 0;
    // 0 is an empty cell, so the comparison adds 1 for each digit entered, right or wrong.
    for (const json &b : s["blocks"])
        for (const json &v : b["values"])
            filled += v.get<int>() != 0;
    text = QStringLiteral("Заполнено %1 из 16 · Ходов: %2").arg(filled).arg(s.value("actions", 0));
}

void word_texts(const json &s, QString &line, QString &text)
{
    line = CollectionRules::TITLES[5];
    // The attempt under way is one more than the guesses made: 2 guesses show 3. After the sixth
    // guess the cap holds it at 6 instead of 7.
    text = QStringLiteral("5 букв · Попытка %1 из 6").arg(std::min(6, int(s["guesses"].size()) + 1));
}

// Keeps the board as wide as the scroll area's viewport would be with its bar
// shown, so the bar coming and going never changes the layout's width and
// with it the board's height.
class SteadyScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        // The bar's width is taken off whether or not it shows: 400 wide with a bar of 14 and no
        // frame gives the board 386. The lower bound of 1 keeps a very narrow area from giving a
        // negative width.
        if (QWidget *w = widget())
            w->setFixedWidth(std::max(1, width() - verticalScrollBar()->sizeHint().width() - 2 * frameWidth()));
    }
};

} // namespace

// Lays out the lasting parts: header, text panel, scrolled board and an empty box for the actions.
// update_texts() and build_actions() later fill what is made here. A widget takes just one layout,
// so this must not run twice on the same screen.
void CollectionGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QPointer<CollectionGame> self(this);
    QPointer<Main> h(host);
    QWidget *header = host->_game_header(this, [h] {
        if (h)
            h->_confirm_leave_game(QStringLiteral("detail"));
    });
    auto *row = static_cast<QBoxLayout *>(header->layout());
    if (kind == QLatin1String("uno") || kind == QLatin1String("durak") || kind == QLatin1String("solitaire")) {
        QPushButton *deck = helper->_icon_button(QStringLiteral("cards"), {}, QStringLiteral("Нюфиная колода"));
        deck->setObjectName(QStringLiteral("CollectionDeck"));
        deck->setCheckable(true);
        const StateLook &on = ControlLooks::of(host->palette).toggle_lit;
        deck->setStyleSheet(helper->_own_sheet(deck) + QStringLiteral(
                                "QPushButton:checked { background-color: %1; "
                                "border: 1px solid %2; border-radius: 12px; }\n")
                                                     .arg(cssColor(on.fill), cssColor(on.border)));
        const auto it = host->settings.find("nuf_card_deck");
        // A setting that is missing or not a boolean counts as on. The click handler reads it by
        // the same rule, so with nothing stored the first click turns the deck off.
        deck->setChecked(it == host->settings.end() || !it->is_boolean() || it->get<bool>());
        QPointer<QPushButton> button(deck);
        connect(deck, &QPushButton::clicked, this, [self, h, button] {
            if (!self || !h)
                return;
            const auto cur = h->settings.find("nuf_card_deck");
            const bool on = cur == h->settings.end() || !cur->is_boolean() || cur->get<bool>();
            h->settings["nuf_card_deck"] = !on;
            h->_save_settings();
            // The click has already flipped the button, so this sets it to the stored value in
            // case the two had drifted apart. setChecked() emits no clicked(), so the handler does
            // not run again.
            if (button)
                button->setChecked(!on);
            if (self->board)
                self->board->update();
        });
        deck->setFixedSize(40, 40);
        row->addWidget(deck, 0, Qt::AlignVCenter);
    }
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("CollectionHelpButton"));
    help->setFixedSize(40, 40);
    row->addWidget(help, 0, Qt::AlignVCenter);
    QPushButton *next = helper->_new_game_button(QStringLiteral("CollectionNewGame"), [self] { if (self) self->new_round(); });
    next->setFixedSize(100, 40);
    row->addSpacing(4);
    row->addWidget(next, 0, Qt::AlignVCenter);
    // Runs after the last header button is added, so that it reaches them all. With Tab focus
    // alone, a click leaves the keyboard with the screen.
    for (QPushButton *b : header->findChildren<QPushButton *>())
        b->setFocusPolicy(Qt::TabFocus);

    const InfoPanel panel = helper->_info_panel(QStringLiteral("CollectionInfo"), QStringLiteral("CollectionStatus"),
                                                QStringLiteral("CollectionInfoLine"), 17);
    status = panel.status;
    info = panel.detail;
    column->addWidget(panel.box);

    scroll = new SteadyScroll(this);
    scroll->setObjectName(QStringLiteral("CollectionScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    board = new CollectionBoard(this);
    scroll->setWidget(board);
    // The scroll area paints its widget's background; the board lies on the page's own.
    board->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    actions_box = new QWidget(this);
    actions_box->setObjectName(QStringLiteral("CollectionActions"));
    auto *rows = new QVBoxLayout(actions_box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    column->addWidget(actions_box);
    // The screen itself takes the keyboard by click and by Tab, which the action buttons leave to
    // it with Qt::NoFocus.
    setFocusPolicy(Qt::StrongFocus);
}

// Builds both lines in layers, a later one replacing or extending an earlier: the kind's texts,
// the notice, the last-card remark, the result of a finished game, and last the online texts,
// which know the room's seats. Moving a layer changes which message wins.
void CollectionGame::update_texts()
{
    if (!status || !info)
        return;
    if (!state.is_object()) {
        QString line = CollectionRules::TITLES[size_t(kind_index(kind))], text;
        if (online())
            online_texts(line, text);
        status->setText(line);
        info->setText(text);
        return;
    }
    const json &s = state;
    const int hand = hand_size(s);
    QString line, text;
    if (const Controls *c = controls(kind))
        c->texts(s, line, text);
    if (!notice.isEmpty())
        text = notice;
    if (kind == QLatin1String("uno") && hand == 1)
        text += QStringLiteral(" · Последняя карта");
    if (over()) {
        const std::string outcome = s.value("outcome", std::string());
        line = outcome == "X" ? QStringLiteral("Победа!") : outcome == "O" ? QStringLiteral("Партия завершена")
                                                                           : QStringLiteral("Ничья");
        // The local player is 0 in `winner`, so the index of another player serves directly as the
        // computer's number.
        if (outcome == "O" && (kind == QLatin1String("domino") || kind == QLatin1String("uno")))
            line = QStringLiteral("Победил компьютер %1").arg(s.value("winner", 1));
        if (outcome == "O" && kind == QLatin1String("durak"))
            line = QStringLiteral("Вы остались с картами");
        if (kind == QLatin1String("word"))
            text = QStringLiteral("Слово: ") + QString::fromStdString(s.value("answer", std::string()));
    }
    if (online())
        online_texts(line, text);
    status->setText(line);
    info->setText(text);
}

// Finds what differs between the kinds: the row builder, the sizing of the board, the texts, and a
// key handler, null where the kind has none. The table is static, so the returned pointer stays
// valid; an unknown kind gives null, which callers must test.
const CollectionGame::Controls *CollectionGame::controls(const QString &kind)
{
    static constexpr Controls kinds[] = {
        {"domino", &CollectionGame::build_card_row, [](CollectionBoard &b, const json &) { b.fit_domino_hand(); },
         hand_texts, nullptr},
        {"uno", &CollectionGame::build_card_row, [](CollectionBoard &b, const json &) { b.fit_uno_hand(); },
         hand_texts, nullptr},
        {"durak", &CollectionGame::build_card_row, [](CollectionBoard &b, const json &) { b.fit_durak_hand(); },
         durak_texts, nullptr},
        {"solitaire", &CollectionGame::build_solitaire_row, fit_solitaire, solitaire_texts, nullptr},
        {"kakuro", &CollectionGame::build_kakuro_rows,
         [](CollectionBoard &b, const json &) { b.setMinimumHeight(280); }, kakuro_texts, &CollectionGame::kakuro_key},
        {"word", &CollectionGame::build_word_rows, [](CollectionBoard &b, const json &) { b.setMinimumHeight(200); },
         word_texts, &CollectionGame::word_key},
    };
    const std::string id = kind.toStdString();
    for (const Controls &c : kinds)
        if (c.kind == id)
            return &c;
    return nullptr;
}

void CollectionGame::build_actions()
{
    if (!actions_box)
        return;
    auto *rows = static_cast<QVBoxLayout *>(actions_box->layout());
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater() keeps a button alive when the rebuild was started by its own click;
            // hide() takes it off the screen until the event loop deletes it.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete the widget.
        delete item;
    }
    // A default for when no kind's fitting follows; kakuro and word lower it to 280 and 200 at the
    // end.
    if (board)
        board->setMinimumHeight(340);
    if (!state.is_object())
        return;
    const Controls *kind_controls = controls(kind);
    if (over()) {
        QPointer<CollectionGame> self(this);
        QPushButton *again = host->_button(QStringLiteral("Новая игра"), [self] { if (self) self->new_round(); }, true);
        again->setObjectName(QStringLiteral("CollectionAgain"));
        again->setMinimumHeight(38);
        again->setFocusPolicy(Qt::NoFocus);
        rows->addWidget(again);
    } else if (kind_controls) {
        (this->*kind_controls->rows)(rows);
    }
    // Runs for a finished game too, as the board would otherwise jump to the default height set
    // above.
    if (board && kind_controls)
        kind_controls->fit(*board, state);
}
