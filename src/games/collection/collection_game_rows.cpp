// The collection screen's controls: header, text panel, board and the action rows of each kind.
#include "games/collection/collection_game.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "games/collection/collection_board.h"
#include "games/collection/collection_rules.h"
#include "table/table_toolkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using nlohmann::json;

namespace {

int kind_index(const QString &kind)
{
    for (size_t i = 0; i < CollectionRules::IDS.size(); ++i)
        if (kind.toStdString() == CollectionRules::IDS[i])
            return int(i);
    return 0;
}

const char *const kSuits[4] = {"♠", "♥", "♦", "♣"};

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
        if (QWidget *w = widget())
            w->setFixedWidth(std::max(1, width() - verticalScrollBar()->sizeHint().width() - 2 * frameWidth()));
    }
};

} // namespace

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
        deck->setStyleSheet(deck->styleSheet() + QStringLiteral(
                                "QPushButton:checked { background-color: %1; "
                                "border: 1px solid %2; border-radius: 12px; }\n")
                                                     .arg(cssColor(on.fill), cssColor(on.border)));
        const auto it = host->settings.find("nuf_card_deck");
        deck->setChecked(it == host->settings.end() || !it->is_boolean() || it->get<bool>());
        QPointer<QPushButton> button(deck);
        connect(deck, &QPushButton::clicked, this, [self, h, button] {
            if (!self || !h)
                return;
            const auto cur = h->settings.find("nuf_card_deck");
            const bool on = cur == h->settings.end() || !cur->is_boolean() || cur->get<bool>();
            h->settings["nuf_card_deck"] = !on;
            h->_save_settings();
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
    setFocusPolicy(Qt::StrongFocus);
}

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
    const int turn = s.value("turn", 0);
    const int players = s.contains("hands") ? int(s["hands"].size()) : 0;
    const int hand = players > 0 ? int(s["hands"][0].size()) : 0;
    const int stock = s.contains("stock") ? int(s["stock"].size()) : 0;
    QString line, text;
    if (kind == QLatin1String("domino") || kind == QLatin1String("uno") || kind == QLatin1String("durak")) {
        if (turn == 0)
            line = QStringLiteral("Ваш ход");
        else if (players > 2 && kind != QLatin1String("durak"))
            line = QStringLiteral("Ход компьютера %1").arg(turn);
        else
            line = QStringLiteral("Ход компьютера");
        if (kind == QLatin1String("durak"))
            text = QStringLiteral("Козырь: %1 · В колоде: %2 · У вас: %3")
                       .arg(QString::fromUtf8(kSuits[std::clamp(s.value("trump", 0), 0, 3)]))
                       .arg(stock)
                       .arg(hand);
        else
            text = QStringLiteral("В запасе: %1 · У вас: %2").arg(stock).arg(hand);
    } else if (kind == QLatin1String("solitaire")) {
        line = CollectionRules::TITLES[3];
        int home = 0;
        for (const json &f : s["foundations"])
            home += int(f.size());
        text = QStringLiteral("Собрано %1 из 52 · Ходов: %2").arg(home).arg(s.value("actions", 0));
    } else if (kind == QLatin1String("kakuro")) {
        line = CollectionRules::TITLES[4];
        int filled = 0;
        for (const json &b : s["blocks"])
            for (const json &v : b["values"])
                filled += v.get<int>() != 0;
        text = QStringLiteral("Заполнено %1 из 16 · Ходов: %2").arg(filled).arg(s.value("actions", 0));
    } else {
        line = CollectionRules::TITLES[5];
        text = QStringLiteral("5 букв · Попытка %1 из 6").arg(std::min(6, int(s["guesses"].size()) + 1));
    }
    if (!notice.isEmpty())
        text = notice;
    if (kind == QLatin1String("uno") && hand == 1)
        text += QStringLiteral(" · Последняя карта");
    if (over()) {
        const std::string outcome = s.value("outcome", std::string());
        line = outcome == "X" ? QStringLiteral("Победа!") : outcome == "O" ? QStringLiteral("Партия завершена")
                                                                           : QStringLiteral("Ничья");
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

void CollectionGame::build_actions()
{
    if (!actions_box)
        return;
    auto *rows = static_cast<QVBoxLayout *>(actions_box->layout());
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (board)
        board->setMinimumHeight(340);
    if (!state.is_object())
        return;
    if (over()) {
        QPointer<CollectionGame> self(this);
        QPushButton *again = host->_button(QStringLiteral("Новая игра"), [self] { if (self) self->new_round(); }, true);
        again->setObjectName(QStringLiteral("CollectionAgain"));
        again->setMinimumHeight(38);
        again->setFocusPolicy(Qt::NoFocus);
        rows->addWidget(again);
    } else if (kind == QLatin1String("solitaire")) {
        build_solitaire_row(rows);
    } else if (kind == QLatin1String("kakuro")) {
        build_kakuro_rows(rows);
    } else if (kind == QLatin1String("word")) {
        build_word_rows(rows);
    } else {
        build_card_row(rows);
    }
    if (!board)
        return;
    if (kind == QLatin1String("domino"))
        board->fit_domino_hand();
    else if (kind == QLatin1String("uno"))
        board->fit_uno_hand();
    else if (kind == QLatin1String("durak"))
        board->fit_durak_hand();
    else if (kind == QLatin1String("solitaire")) {
        int longest = 1;
        for (const json &p : state["piles"])
            longest = std::max(longest, int(p.size()));
        board->setMinimumHeight(std::max(300, 140 + (longest - 1) * 18));
    } else if (kind == QLatin1String("kakuro")) {
        board->setMinimumHeight(280);
    } else {
        board->setMinimumHeight(200);
    }
}
