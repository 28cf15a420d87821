/*
 * Plays the collection games through the window's own buttons, board tags and keys, then compares
 * the screen, the game's state and the store behind it. A typical test opens a CollectionWindow
 * for one kind, starts it with Mode_solo and takes the running CollectionGame from it. Where a
 * random deal would not do, the test writes its own state and calls refresh() before clicking, so
 * that the buttons match that state. Time moves for the computers through tick(), and closing the
 * store stands in for a failing disk. The helpers at the top read the statistics back and build a
 * solitaire deal that can be won.
 */
#include "collection_window.h"

#include "app/ui/table_toolkit.h"

#include <QRegularExpression>
#include <QScrollArea>

using nlohmann::json;

namespace {

// Statistics as the detail page shows them: the three numbers after their names.
QStringList statistics(const CollectionWindow &w)
{
    // The list keeps the order of the page, so the names and numbers are found by their place
    // after the total's label. Without that label the result is empty and a comparison with
    // expected numbers fails. Otherwise all the texts to the end of the page come back, so a
    // comparison also notices anything added after the three counts.
    const QStringList texts = w.texts();
    const int at = int(texts.indexOf("Всего партий"));
    return at < 0 ? QStringList() : texts.mid(at + 1);
}

// A solitaire deal that a player finishes from the stock alone: every card
// turns up exactly when its foundation takes it.
json stock_only_solitaire()
{
    // Cards are coded suit·13 + rank with the ace as rank 0. The stock is drawn from its end, so
    // kings are pushed first: the list begins with 51 (3·13 + 12) and ends with 0, and the cards
    // turn up as 0, 13, 26, 39, 1, 14 and so on, the four aces before the first two.
    json stock = json::array();
    for (int rank = 12; rank >= 0; --rank)
        for (int suit = 3; suit >= 0; --suit)
            stock.push_back(suit * 13 + rank);
    // Starting from a real deal keeps the remaining keys valid. The piles must then be emptied
    // together with their hidden counts, since all 52 cards now lie in the stock and would
    // otherwise be there twice.
    json s = CollectionRules::initial("solitaire");
    s["stock"] = stock;
    s["waste"] = json::array();
    s["piles"] = json::array({json::array(), json::array(), json::array(), json::array(), json::array(),
                              json::array(), json::array()});
    s["hidden"] = json::array({0, 0, 0, 0, 0, 0, 0});
    // One action already made marks the game as begun. It also counts in the total shown at the
    // end.
    s["actions"] = 1;
    return s;
}

// Leaves a finished game and checks that the detail page counts it once, in the right column. It
// expects a window whose store holds no earlier result, as the numbers are compared exactly: after
// a win they must read 1, 0 and 0.
void expect_one_round(CollectionWindow &w, const std::string &outcome)
{
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    const QStringList stats = statistics(w);
    const int x = outcome == "X", o = outcome == "O", d = outcome == "draw";
    EXPECT_EQ(stats, QStringList({"Побед", QString::number(x), "Поражений", QString::number(o), "Ничьих",
                                  QString::number(d)}))
        << w.texts().join(" | ").toStdString();
    // A finished game must not stay behind as one that could be resumed.
    EXPECT_TRUE(w.store()->saved_games().empty());
}

} // namespace

// The outcome of a random deal is not known beforehand, so the test takes whatever the state says
// at the end and looks for that same result in the store and on the page.
TEST(CollectionGame, EachCardGameIsPlayedToItsEndByClicksAndCounted)
{
    for (const char *kind : {"domino", "uno", "durak"}) {
        SCOPED_TRACE(kind);
        CollectionWindow w(kind);
        // This has to be set before Mode_solo, because the deal reads it: two opponents and the
        // local player make the three hands checked below.
        w.m.settings[std::string(kind) + "_opponents"] = 2;
        ASSERT_TRUE(w.click("Mode_solo"));
        CollectionGame *g = w.game();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->state["hands"].size(), 3u);
        play_card_game_out(w);
        const std::string outcome = g->state["outcome"];
        EXPECT_TRUE(w.button("CollectionAgain"));
        // Read before the game is left, so the result must be recorded when the game ends and not
        // on the way out.
        EXPECT_EQ(w.store()->counts(kind, "normal")[outcome], 1);
        expect_one_round(w, outcome);
    }
}

// Each block opens its own window, so each of the three kinds starts with empty statistics. The
// solitaire deal comes in as a saved game, kakuro is solved from its sums, and the word is read
// from the state.
TEST(CollectionGame, SolitaireKakuroAndWordArePlayedToTheirEndByClicks)
{
    {
        CollectionWindow w("solitaire");
        const json s = stock_only_solitaire();
        ASSERT_TRUE(w.store()->save_game("feed", {{"id", "feed"}, {"state", s}, {"history", json::array()}}));
        // The row was written straight into the store, so the page is shown again to pick it up
        // and offer ResumeButton.
        w.m._show_page("detail");
        CollectionWindow::flush();
        ASSERT_TRUE(w.click("ResumeButton"));
        CollectionGame *g = w.game();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->puzzle_id, "feed");
        // One round turns a card from the stock, selects it on the waste, which is tagged as pile
        // -1, and sends it home. A card that came up out of order would fail at the third click,
        // and the index printed tells which one.
        for (int i = 0; i < 52; ++i) {
            ASSERT_TRUE(w.click_tag(json::array({"stock"})));
            ASSERT_TRUE(w.click_tag(json::array({"pile", -1, 0})));
            ASSERT_TRUE(w.click("CollectionFoundation")) << i;
        }
        EXPECT_EQ(g->status->text(), "Победа!");
        // The count starts at the 1 set in the prepared state and grows by two for each card: 1 +
        // 52·2 = 105.
        EXPECT_EQ(g->info->text(), "Собрано 52 из 52 · Ходов: 105");
        expect_one_round(w, "X");
    }
    {
        CollectionWindow w("kakuro");
        ASSERT_TRUE(w.click("Mode_solo"));
        CollectionGame *g = w.game();
        // With no cell chosen yet a digit would have nowhere to go.
        EXPECT_FALSE(w.button("CollectionDigit1")->isEnabled());
        for (int b = 0; b < 4; ++b) {
            const json &sums = g->state["blocks"][b]["sums"];
            // The four sums of a block must allow exactly one filling. With two, the digits
            // entered here could differ from those the puzzle was made from.
            const auto solutions = CollectionRules::kakuro_solutions({sums[0], sums[1], sums[2], sums[3]});
            ASSERT_EQ(solutions.size(), 1u);
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(w.click_tag(json::array({"cell", b, i})));
                ASSERT_TRUE(w.click(QStringLiteral("CollectionDigit%1").arg(solutions[0][size_t(i)])));
            }
        }
        EXPECT_EQ(g->status->text(), "Победа!");
        expect_one_round(w, "X");
    }
    {
        CollectionWindow w("word");
        ASSERT_TRUE(w.click("Mode_solo"));
        CollectionGame *g = w.game();
        const QString answer = QString::fromStdString(g->state["answer"]);
        // A short guess is refused and uses no try.
        ASSERT_TRUE(w.click(QStringLiteral("CollectionKey") + answer[0]));
        ASSERT_TRUE(w.click("CollectionSubmit"));
        EXPECT_EQ(g->info->text(), "Введите пять букв");
        EXPECT_EQ(g->state["guesses"].size(), 0u);
        // One press removes the single letter and also clears the notice, so the answer can be
        // typed from an empty row.
        ASSERT_TRUE(w.click("CollectionBackspace"));
        EXPECT_TRUE(g->typing.isEmpty());
        EXPECT_TRUE(g->notice.isEmpty());
        for (QChar c : answer)
            ASSERT_TRUE(w.click(QStringLiteral("CollectionKey") + c));
        ASSERT_TRUE(w.click("CollectionSubmit"));
        EXPECT_EQ(g->status->text(), "Победа!");
        EXPECT_EQ(g->info->text(), "Слово: " + answer);
        expect_one_round(w, "X");
    }
}

TEST(CollectionGame, WordKeysTakeFiveLettersAndARepeatedGuessUsesNoTry)
{
    CollectionWindow w("word");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    // This answer fits the guess below: СЛОНЕ shares just the Е with ВЕТЕР, and in another place,
    // so one guess gives both a letter that is present elsewhere and letters that are absent.
    g->state["answer"] = "ВЕТЕР";
    g->setFocus();
    type_text(g, QStringLiteral("сЛоНёк"));
    EXPECT_EQ(g->typing, "СЛОНЕ");   // Ё typed as Е, the sixth letter ignored
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->state["guesses"], json::array({"СЛОНЕ"}));
    // The repeated word is refused in another letter case too, and it stays in the row. The
    // Backspace further down relies on that.
    type_text(g, QStringLiteral("слоне"));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->info->text(), "Это слово уже проверяли");
    EXPECT_EQ(g->state["guesses"].size(), 1u);
    EXPECT_EQ(g->state["actions"], 1);
    // The keys carry the best mark of their letter: Е elsewhere in the word, С absent.
    const auto key_fill = [&w](const char *name) {
        // The point lies four pixels from the left edge at half height, where the key shows its
        // fill and not its letter.
        const QImage key = w.button(name)->grab().toImage();
        return QColor(key.pixel(4, key.height() / 2));
    };
    EXPECT_EQ(key_fill("CollectionKeyЕ"), QColor("#927334"));
    EXPECT_EQ(key_fill("CollectionKeyС"), QColor("#3c4c59"));
    // Ж was not guessed, so it must not look like a letter known to be absent.
    EXPECT_NE(key_fill("CollectionKeyЖ"), QColor("#3c4c59"));
    // Held keys do not repeat.
    QTest::keyClick(g, Qt::Key_Backspace);
    // The last argument marks the event as an auto-repeat. The real press before it shortened
    // СЛОНЕ to СЛОН; had this one counted as well, СЛО would be left.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(g, &repeat);
    EXPECT_EQ(g->typing, "СЛОН");
}

namespace {

// Counts the restyles of the widgets whose names start with `prefix`.
struct Restyles : QObject {
    // The filter sits on the application and not on the keys, because a rebuild makes new buttons
    // that a filter on the old ones would miss. It stays in place for the lifetime of the object.
    explicit Restyles(const char *prefix) : prefix(QString::fromUtf8(prefix)) { qApp->installEventFilter(this); }
    ~Restyles() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The name is read when the event arrives, so a key styled before it is named is not
        // counted. The comparison adds 0 or 1.
        count += e->type() == QEvent::StyleChange && watched->objectName().startsWith(prefix);
        return false;
    }
    QString prefix;
    int count = 0;
};

} // namespace

// The word game's keyboard and the kakuro digits are built again at every change;
// they go into their place before their keys are made, so a rebuild styles each key
// once (a keyboard moved with its keys in it had all 32 styled three times).
TEST(CollectionGame, ARebuiltKeyboardStylesEachKeyOnce)
{
    for (const char *kind : {"word", "kakuro"}) {
        SCOPED_TRACE(kind);
        CollectionWindow w(kind);
        ASSERT_TRUE(w.click("Mode_solo"));
        CollectionGame *g = w.game();
        const bool word = qstrcmp(kind, "word") == 0;
        const char *prefix = word ? "CollectionKey" : "CollectionDigit";
        // Counting by prefix leaves out Submit and Backspace, whose names begin differently.
        const int keys = int(g->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^") + prefix)).size());
        ASSERT_EQ(keys, word ? 32 : 9);
        // Created after the first build, so the styling done when the screen opened does not count
        // and the total belongs to the one refresh() below.
        Restyles restyles(prefix);
        g->refresh();
        EXPECT_EQ(restyles.count, keys);
    }
}

// Cards are pairs of colour and number. On a red five, {0, 5}, the card {1, 7} matches in neither,
// while {4, 13} may be played but needs a colour first. The row of colours must therefore appear
// on the second click, not the first, and go once a colour is chosen.
TEST(CollectionGame, TagsSetTheirNoticesAndTheColourRowWaitsForAWildCard)
{
    CollectionWindow w("uno");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    json s = g->state;
    s["turn"] = 0;
    s["discard"] = json::array({json::array({0, 5})});
    s["color"] = 0;
    s["hands"][0] = json::array({json::array({1, 7}), json::array({4, 13}), json::array({0, 2})});
    g->state = s;
    g->refresh();
    ASSERT_TRUE(w.click_tag(json::array({"card", 0})));
    EXPECT_EQ(g->info->text(), "Эта карта сейчас не подходит");
    EXPECT_FALSE(w.button("CollectionColor0"));
    ASSERT_TRUE(w.click_tag(json::array({"card", 1})));
    EXPECT_EQ(g->info->text(), "Выберите цвет");
    ASSERT_TRUE(w.button("CollectionColor3"));
    ASSERT_TRUE(w.click("CollectionColor3"));
    EXPECT_EQ(g->state["color"], 3);
    EXPECT_EQ(g->state["hands"][0].size(), 2u);
    EXPECT_FALSE(w.button("CollectionColor0"));
    EXPECT_EQ(w.store()->saved_games().size(), 1u);

    // The computer's turn: clicks do nothing.
    ASSERT_NE(g->state["turn"], 0);
    EXPECT_FALSE(w.button("CollectionDraw")->isEnabled());
    const json before = g->state;
    // The result of the click is not asserted, since what counts is that the state stays as it
    // was.
    w.click_tag(json::array({"card", 0}));
    EXPECT_EQ(g->state, before);
}

// Only a double six lies on the table, so 6-1 fits and 2-3 does not, which gives one tile for each
// notice.
TEST(CollectionGame, DominoNoticesAndTheRefusedDraw)
{
    CollectionWindow w("domino");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    json s = g->state;
    s["turn"] = 0;
    s["chain"] = json::array({json::array({6, 6})});
    s["hands"][0] = json::array({json::array({6, 1}), json::array({2, 3})});
    s["hands"][1] = json::array({json::array({0, 0})});
    // The stock gets the other 24 of the 28 tiles, so each tile exists once. Pairs run with a ≤ b,
    // which is why the 6-1 in hand is left out here as 1 and 6.
    json stock = json::array();
    for (int a = 0; a <= 6; ++a)
        for (int b = a; b <= 6; ++b)
            if (!(a == 6 && b == 6) && !(a == 1 && b == 6) && !(a == 2 && b == 3) && !(a == 0 && b == 0))
                stock.push_back(json::array({a, b}));
    s["stock"] = stock;
    g->state = s;
    g->refresh();
    ASSERT_TRUE(w.click_tag(json::array({"tile", 1})));
    EXPECT_EQ(g->info->text(), "Эта костяшка сейчас не подходит");
    ASSERT_TRUE(w.click_tag(json::array({"tile", 0})));
    EXPECT_EQ(g->info->text(), "Нажмите подсвеченное место на поле");
    ASSERT_TRUE(w.click("CollectionDraw"));
    EXPECT_EQ(g->info->text(), "У вас есть подходящая костяшка");
    EXPECT_TRUE(g->selection.empty());
    // The refused draw dropped the selection, so the tile has to be chosen again before a place
    // can be clicked.
    ASSERT_TRUE(w.click_tag(json::array({"tile", 0})));
    // The flag false means the far end of the chain, so the tile lands at the back with its six
    // against the double six.
    ASSERT_TRUE(w.click_tag(json::array({"place", false})));
    EXPECT_EQ(g->state["chain"].back(), json::array({6, 1}));
    EXPECT_EQ(g->status->text(), "Ход компьютера");
}

// A game is stored from its first action on. Before that it can be replaced or left without a
// question and without a trace, and both cases are tried here around one running game.
TEST(CollectionGame, SaveRulesAndTheNewGameQuestion)
{
    CollectionWindow w("kakuro");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    const QString first = g->puzzle_id;
    // An untouched game deals anew at once and leaves nothing behind.
    ASSERT_TRUE(w.click("CollectionNewGame"));
    EXPECT_NE(g->puzzle_id, first);
    EXPECT_TRUE(w.store()->saved_games().empty());
    ASSERT_TRUE(w.click_tag(json::array({"cell", 0, 0})));
    QTest::keyClick(g, Qt::Key_5);
    EXPECT_EQ(g->state["blocks"][0]["values"][0], 5);
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    QTest::keyClick(g, Qt::Key_0);   // the key 0 does nothing
    EXPECT_EQ(g->state["actions"], 1);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(g->state["blocks"][0]["values"][0], 0);

    // A running game asks first and stays among the unfinished ones.
    const QString running = g->puzzle_id;
    ASSERT_TRUE(w.click("CollectionNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_NE(g->puzzle_id, running);
    // One row and not two: the game just dealt has no action yet and is not stored.
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    EXPECT_EQ(w.store()->saved_games()[0]["id"], running.toStdString());

    // Leaving an untouched game deletes nothing else and stores nothing.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    EXPECT_TRUE(w.texts().contains("Незавершённые игры"));
    EXPECT_FALSE(w.texts().contains("Статистика"));
    EXPECT_TRUE(w.texts().contains("Ходов"));
}

// The history keeps the last 100 states and is saved with the game. After 130 clicks the first 30
// can no longer be undone, so a hundred undos lead back to action 30 and not to the deal.
TEST(CollectionGame, AHundredUndosStillWorkAfterAResume)
{
    CollectionWindow w("solitaire");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    const json first = g->state;
    for (int i = 0; i < 130; ++i)
        ASSERT_TRUE(w.click_tag(json::array({"stock"})));
    EXPECT_EQ(g->history.size(), 100u);
    const QString id = g->puzzle_id;
    ASSERT_TRUE(w.click("GameBack"));
    ASSERT_TRUE(w.click("ResumeButton"));
    // The pointer is fetched anew, as the game was left and opened again in between.
    g = w.game();
    ASSERT_EQ(g->puzzle_id, id);
    EXPECT_EQ(g->history.size(), 100u);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(w.click("CollectionUndo")) << i;
    EXPECT_EQ(g->state["actions"], 30);
    EXPECT_FALSE(w.button("CollectionUndo")->isEnabled());
}

TEST(CollectionGame, ADamagedSavedGameIsDealtAnewAndItsRowStays)
{
    CollectionWindow w("durak");
    json s = CollectionRules::initial("durak");
    s["actions"] = 3;
    s["hands"][0].push_back(s["stock"][0]);   // one card twice
    ASSERT_TRUE(w.store()->save_game("bad", {{"id", "bad"}, {"state", s}}));
    w.m._show_page("detail");
    CollectionWindow::flush();
    // The detail page offers only games that open.
    EXPECT_FALSE(w.button("ResumeButton"));
    // With no button to click, the test names the row itself and starts the game directly, to
    // reach the check made on opening. The answer must be a fresh deal under another id, with the
    // damaged row still in the store.
    w.m.collection_resume_id = "bad";
    w.m._start_game("solo");
    CollectionWindow::flush();
    CollectionGame *g = w.game();
    ASSERT_TRUE(g);
    EXPECT_NE(g->puzzle_id, "bad");
    EXPECT_EQ(g->state["actions"], 0);
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
}

TEST(CollectionGame, TheCardsToggleFlipsTheSettingBothWays)
{
    CollectionWindow w("durak");
    ASSERT_TRUE(w.click("Mode_solo"));
    // The pointer is used again after each click, so the toggle must survive the change and not be
    // built anew.
    QPushButton *deck = w.button("CollectionDeck");
    ASSERT_TRUE(deck);
    EXPECT_TRUE(deck->isChecked());
    EXPECT_TRUE(w.game()->board->nuf_deck());
    ASSERT_TRUE(w.click("CollectionDeck"));
    EXPECT_FALSE(deck->isChecked());
    EXPECT_EQ(w.m.settings["nuf_card_deck"], false);
    EXPECT_FALSE(w.game()->board->nuf_deck());
    ASSERT_TRUE(w.click("CollectionDeck"));
    EXPECT_TRUE(deck->isChecked());
    EXPECT_TRUE(w.game()->board->nuf_deck());
    // Kakuro and the word game have no cards to switch.
    CollectionWindow k("kakuro");
    ASSERT_TRUE(k.click("Mode_solo"));
    EXPECT_FALSE(k.button("CollectionDeck"));
}

TEST(CollectionGame, TheRulesDialogStopsKeysAndTheComputers)
{
    CollectionWindow w("domino");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    g->state["turn"] = 1;
    g->refresh();
    ASSERT_TRUE(w.click("CollectionHelpButton"));
    ASSERT_TRUE(Modal::find(g, "CollectionHelp"));
    const int actions = g->state["actions"];
    // Five seconds are far longer than a computer's delay, so an unchanged count means that the
    // time was not counted at all.
    g->tick(5);
    EXPECT_EQ(g->state["actions"], actions);
    ASSERT_TRUE(w.click("Понятно"));
    // Nor do they play while the window is in the background.
    w.m.focused = false;
    g->tick(5);
    EXPECT_EQ(g->state["actions"], actions);
    w.m.focused = true;
    g->tick(5);
    // The same five seconds now bring exactly one action: a single tick plays one move, however
    // long it is.
    EXPECT_EQ(g->state["actions"], actions + 1);
}

TEST(CollectionGame, AFailedRecordKeepsThePlayerOnTheScreenWithOneNotice)
{
    CollectionWindow w("word");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    // Closed after the deal and before the winning guess, so the first write to fail is the result
    // itself.
    w.store()->close();
    const int before = Modal::open_count(&w.m);
    type_text(g, QString::fromStdString(g->state["answer"]));
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_TRUE(g->over());
    EXPECT_EQ(Modal::open_count(&w.m), before + 1);
    ASSERT_TRUE(w.click("ОК"));
    // Leaving asks the host's question alone: the notice was said once.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "play");
    // The notice was closed with ОК, so the one dialog more than before is the question about
    // leaving. A second notice would make it two.
    EXPECT_EQ(Modal::open_count(&w.m), before + 1);
    EXPECT_TRUE(Modal::find(&w.m, "LeaveGameDialog"));
}

TEST(CollectionGame, EveryFailedSaveOfARunningGameIsReported)
{
    CollectionWindow w("kakuro");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    w.store()->close();
    ASSERT_TRUE(w.click_tag(json::array({"cell", 0, 0})));
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(w.click(QStringLiteral("CollectionDigit%1").arg(n)));
        // Each ОК brings the count back to zero, so 1 in both rounds means a new notice each time
        // and no pile of them.
        EXPECT_EQ(Modal::open_count(&w.m), 1) << n;
        ASSERT_TRUE(w.click("ОК"));
    }
    EXPECT_EQ(g->state["actions"], 2);   // play goes on
}

TEST(CollectionGame, PressesDuringASlideAreIgnored)
{
    // The deal is random: a defender who cannot beat the card would take instead of
    // playing one, so deals are drawn until the player's move slides a card.
    std::unique_ptr<CollectionWindow> window;
    CollectionGame *g = nullptr;
    json move;
    for (int deal = 0; deal < 50; ++deal) {
        // The new window is built before the old one is destroyed. Pointers into the old one are
        // stale from then on, so the game and the move are fetched again for each deal.
        window = std::make_unique<CollectionWindow>("durak", QSize(402, 860), QStringList{}, true);
        ASSERT_TRUE(window->click("Mode_solo"));
        g = window->game();
        while (g->state["turn"] != 0)
            g->tick(1);
        // Ends any slide left from the computers' moves, which would otherwise swallow the
        // player's click.
        g->board->advance(1);
        move = CollectionAi::choose(g->state);
        if (move["kind"] == (g->state["defender"] == 0 ? "defend" : "attack"))
            break;
    }
    // The loop may also run out after 50 deals without a fitting move, and this stops the test
    // there.
    ASSERT_EQ(move["kind"], g->state["defender"] == 0 ? "defend" : "attack");
    CollectionWindow &w = *window;
    ASSERT_TRUE(click_move(w, move));
    EXPECT_LT(g->board->move_progress, 1);
    // With the turn given back to the player, the running slide is the one reason left to ignore
    // the click.
    g->state["turn"] = 0;   // even were it the player's turn again
    const json before = g->state;
    w.click_tag(json::array({"durak_card", 0}));
    EXPECT_EQ(g->state, before);
}

TEST(CollectionGame, KeysWaitWhileTheRulesAreOpen)
{
    CollectionWindow w("word");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    ASSERT_TRUE(w.click("CollectionHelpButton"));
    type_text(g, QStringLiteral("КОТ"));
    EXPECT_TRUE(g->typing.isEmpty());
    ASSERT_TRUE(w.click("Понятно"));
    // Exactly КОТ must stand here: the letters typed under the dialog are dropped, not kept for
    // later, or the row would hold more than three.
    type_text(g, QStringLiteral("КОТ"));
    EXPECT_EQ(g->typing, "КОТ");
}

// The running game has one action and would have to be stored before a new deal replaces it. As
// that fails, it must stay on the screen even though the player confirmed, or it would be lost.
TEST(CollectionGame, ARefusedSaveKeepsTheRunningGameOnNewGame)
{
    CollectionWindow w("solitaire");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    ASSERT_TRUE(w.click_tag(json::array({"stock"})));
    const QString id = g->puzzle_id;
    w.store()->close();
    ASSERT_TRUE(w.click("CollectionNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_EQ(g->puzzle_id, id);
    EXPECT_EQ(g->state["actions"], 1);
}

TEST(CollectionGame, DurakRefusalsSayWhy)
{
    CollectionWindow w("durak");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    json s = g->state;
    // The local player defends against a card of one plain suit holding only a card of another.
    const int trump = s["trump"];
    // Counting on from the trump modulo 4 gives three different suits. With trump 3 they are 0 and
    // 1: the attack is card 5, the player holds 10 and the computer 11 and 12. Neither suit nor
    // trump lets the player beat the attack.
    const int other = (trump + 1) % 4;
    const int third = (trump + 2) % 4;
    s["attacker"] = 1;
    s["defender"] = 0;
    s["turn"] = 0;
    s["table"] = json::array({{{"attack", other * 9 + 5}, {"defense", -1}}});
    s["hands"][0] = json::array({third * 9 + 1});
    s["hands"][1] = json::array({third * 9 + 2, third * 9 + 3});
    // The remaining 32 cards go into the stock, so none of the 36 is missing or there twice.
    json stock = json::array();
    for (int c = 0; c < 36; ++c)
        if (c != other * 9 + 5 && c != third * 9 + 1 && c != third * 9 + 2 && c != third * 9 + 3)
            stock.push_back(c);
    s["stock"] = stock;
    g->state = s;
    g->refresh();
    ASSERT_TRUE(w.click_tag(json::array({"durak_card", 0})));
    EXPECT_EQ(g->info->text(), "Эта карта не бьёт выбранную атаку");
    ASSERT_TRUE(w.button("CollectionTake"));
    ASSERT_TRUE(w.click("CollectionTake"));
    // Taken after the click, when the hand already holds the new cards. The attack card is
    // searched for by value, because the refill adds others around it.
    const json &hand = g->state["hands"][0];
    EXPECT_NE(std::find(hand.begin(), hand.end(), json(other * 9 + 5)), hand.end());   // taken, then refilled
    EXPECT_TRUE(g->state["table"].empty());
}
