/*
 * Runs one game from deal to finish: board tags, buttons and keys become calls of CollectionRules
 * on a single JSON state. An accepted local move ends in completed(), which saves and then redraws
 * through refresh(); refresh() also starts the timer when a computer player has the turn, and
 * tick() plays that turn and ends in completed() too. Online, the same handlers send a command
 * instead and leave the state to the mirrored room. A move that takes two presses keeps its first
 * half in the selection between calls. The host, kind, mode and resume id have to be set before
 * start().
 */
#include "games/collection/collection_game.h"

#include "foundation/json_fields.h"
#include "foundation/random_id.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/collection/collection_ai.h"
#include "games/collection/collection_board.h"
#include "games/collection/collection_rules.h"
#include "games/collection/collection_saved_rules.h"
#include "online/network_client.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"
#include "games/kit/online_link.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using nlohmann::json;

namespace {

// The help dialog is opened under this name and looked up by it, so show_help() can tell that one
// is already open.
const QString kHelpName = QStringLiteral("CollectionHelp");

bool card_kind(const QString &kind) { return collection_card_game(kind.toStdString()); }

// The length is tested first because indexing a const json array past its end is undefined.
bool integer_at(const json &tag, size_t k) { return tag.size() > k && tag[k].is_number_integer(); }
// Gives -1 for a missing or non-integer index: ["card", 3] yields 3 and ["card"] yields -1.
// Callers must reject -1 before they index a hand with it.
int index_of(const json &tag) { return integer_at(tag, 1) ? tag[1].get<int>() : -1; }

} // namespace

CollectionGame::CollectionGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CollectionGame"));
    kind = QStringLiteral("domino");
    mode = QStringLiteral("solo");
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // restart() returns the time since the previous frame and begins the next measurement. It
        // runs for hidden frames as well, so time spent hidden does not pile up.
        const double seconds = clock_.isValid() ? clock_.restart() / 1000.0 : 0.05;
        // Frames run only while the screen is shown: a hidden or closing screen plays no one's turn.
        if (isVisible())
            tick(std::min(seconds, 0.1));
    });
}

// Defined here, where TableToolkit is a complete type; the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
CollectionGame::~CollectionGame() = default;

// Looked up anew from the current kind on each call, so "uno" asks for "collection:uno". The
// result is null without a host, and save_progress() counts a null store as a failed save.
SeriesStore *CollectionGame::store() const
{
    return host ? host->series_store(("collection:" + kind.toStdString()).c_str()) : nullptr;
}

// The outcome is an empty string while the game runs. A state that is still null, before the first
// deal, counts as not over.
bool CollectionGame::over() const
{
    return state.is_object() && !state.value("outcome", std::string()).empty();
}

bool CollectionGame::busy() const
{
    // Both progress values reach 1 when their animation has ended. Without a board there is
    // nothing to wait for.
    return board && (board->move_progress < 1 || board->solitaire_progress < 1);
}

bool CollectionGame::may_play() const
{
    if (online())
        return !busy() && online_can_act();
    if (busy() || !state.is_object() || over())
        return false;
    // Seat 0 is the local player. Kinds that are not card games have no turns, so they may act
    // whenever the checks above pass.
    return !card_kind(kind) || state.value("turn", 0) == 0;
}

bool CollectionGame::conflict(int block, int index) const
{
    return state.is_object() && CollectionRules::conflict(state, block, index);
}

void CollectionGame::start()
{
    if (!host)
        return;
    helper = std::make_unique<TableToolkit>(host);
    build();
    // Online the room supplies the state, so nothing is dealt or resumed here.
    if (online()) {
        update_network();
        return;
    }
    // A failed resume falls back to a fresh deal. That deal takes a new id, so it cannot overwrite
    // the row that could not be read.
    if (!resume())
        initial();
    setFocus(Qt::OtherFocusReason);
}

// The timer stops first so that no computer player moves during shutdown. The save is silent, as
// the screen is already being left.
void CollectionGame::stop()
{
    timer_.stop();
    save_progress(false);
    helper.reset();
}

// Puts a stored game back on the screen, or returns false with the current state, id and selection
// untouched.
bool CollectionGame::resume()
{
    struct Resumed {
        json state, history;
    };
    const std::string k = kind.toStdString();
    const std::optional<Resumed> saved =
        kit::resume_saved(store(), resume_id, [&k](const json &game) -> std::optional<Resumed> {
            const auto st = game.find("state");
            if (st == game.end())
                return std::nullopt;
            const std::optional<json> restored = TableToolkit::_integers(*st);
            // A damaged or foreign game is dealt anew; its row stays for the detail page to delete.
            if (!restored || !CollectionSaved::valid(k, *restored))
                return std::nullopt;
            // The history is treated more leniently than the state: a missing one becomes empty
            // and an invalid entry is dropped by itself, while an invalid state rejects the whole
            // game.
            std::optional<json> past = TableToolkit::_integers(game.value("history", json::array()));
            json kept = json::array();
            if (past && past->is_array())
                for (const json &h : *past)
                    if (CollectionSaved::valid(k, h))
                        kept.push_back(h);
            // Entries run from oldest to newest, so erasing at the front keeps the latest ones: of
            // 130 entries the last 100 remain.
            while (kept.size() > size_t(HISTORY_LIMIT))
                kept.erase(kept.begin());
            return Resumed{*restored, kept};
        });
    if (!saved)
        return false;
    state = saved->state;
    history = kind == QLatin1String("solitaire") ? saved->history : json::array();
    // Keeping the stored id makes later saves and the final record go to the same game rather than
    // to a second one.
    puzzle_id = resume_id;
    selection = json::array();
    typing.clear();
    notice.clear();
    bot_left = 0.7;
    refresh();
    return true;
}

void CollectionGame::initial()
{
    const Preferences::Dict &settings = host ? host->settings : Preferences::Dict();
    int opponents = 1;
    // Without a host there are no settings to read, and the deal uses the single opponent set
    // above.
    if (card_kind(kind) && host)
        opponents = Preferences::intValue(settings, kind.toStdString() + "_opponents");
    const int level = host ? Preferences::intValue(settings, "durak_difficulty") : 1;
    state = CollectionRules::initial(kind.toStdString(), opponents, level);
    history = json::array();
    selection = json::array();
    typing.clear();
    notice.clear();
    // A new id for each deal keeps the previous game's stored row apart from this one.
    puzzle_id = random_hex_id();
    bot_left = 0.7;
    refresh();
}

void CollectionGame::remember()
{
    history.push_back(state);
    while (history.size() > size_t(HISTORY_LIMIT))
        history.erase(history.begin());
}

// The common end of every accepted local change, by the player or the computer. It restarts the
// computer's pause, so several computer turns in a row are each 0.65 s apart. The selection is
// left to the callers, because hint() sets one just before and enter_digit() keeps its cell for
// the next digit.
void CollectionGame::completed()
{
    notice.clear();
    bot_left = 0.65;
    save_progress();
    refresh();
}

bool CollectionGame::save_progress(bool notify)
{
    // Having nothing to store counts as success, so a caller that waits for true is not held up by
    // an online or undealt game.
    if (online() || !state.is_object() || puzzle_id.isEmpty())
        return true;
    // pick_pile() and to_foundation() append without trimming, so the limit is enforced here
    // before anything is written: 101 entries become 100.
    while (history.size() > size_t(HISTORY_LIMIT))
        history.erase(history.begin());
    SeriesStore *s = store();
    const std::string id = puzzle_id.toStdString();
    // A finished game is recorded by its outcome, and a game with no action yet is deleted, so an
    // untouched deal leaves no row behind. The same holds when undo() brings the counter back to
    // 0. stop() records a finished game again under the same id.
    if (over() || state.value("actions", 0) == 0) {
        const bool ok = s && (over() ? s->record(id, kind.toStdString(), "normal", state["outcome"].get<std::string>())
                                     : s->delete_game(id));
        // Leaving is refused on a false; the player learns why once.
        if (!ok && notify && !record_warned && host) {
            record_warned = true;
            kit::save_failed(host);
        }
        return ok;
    }
    const bool ok = s && s->save_game(id, json{{"id", id}, {"state", state}, {"history", history}});
    // Unlike the branch above, a failed save of a running game is reported each time, not just
    // once.
    if (!ok && notify && host)
        kit::save_failed(host);
    return ok;
}

void CollectionGame::update_timer()
{
    const bool bots = !online() && card_kind(kind) && state.is_object() && !over() && state.value("turn", 0) > 0;
    // A timer that already runs is left alone, so a refresh in the middle of a pause does not
    // reset the measurement. The clock starts before the timer, so the first frame is measured
    // from now and not from the end of an earlier run.
    if (bots && !timer_.isActive()) {
        clock_.start();
        timer_.start();
    } else if (!bots) {
        timer_.stop();
    }
}

// Counts down the pause and then plays one computer turn.
void CollectionGame::tick(double seconds)
{
    // These checks come before the countdown: while the help is open or the window lacks focus,
    // bot_left stands still and the pause later continues where it was.
    if (help_open || (host && !host->focused) || online() || !card_kind(kind) || !state.is_object() || over() ||
        state.value("turn", 0) <= 0)
        return;
    bot_left -= seconds;
    if (bot_left > 0)
        return;
    if (!CollectionAi::act(state)) {
        // A sound state always offers a move; one that does not is stopped here rather
        // than tried again on every frame.
        qWarning("collection: computer player %d of %s finds no action; the computers stop",
                 state.value("turn", -1), qUtf8Printable(kind));
        timer_.stop();
        return;
    }
    completed();
}

// Brings everything visible in line with the state. The timer is decided anew here too, so a
// change of turn or the end of a game needs no separate call to start or stop the computers.
void CollectionGame::refresh()
{
    update_timer();
    build_actions();
    update_texts();
    if (board) {
        board->sync_animation();
        board->update();
    }
}

void CollectionGame::choose(const json &tag)
{
    if (!may_play() || !tag.is_array() || tag.empty() || !tag[0].is_string())
        return;
    // Cleared before the handler runs, so that the handler can leave a new message of its own.
    notice.clear();
    // The tags each kind's board hands out; the board draws by the state's kind, so
    // that is the kind a tag belongs to.
    using Action = void (CollectionGame::*)(const json &tag);
    // One row of the table below: the handler runs only if both the kind and the tag name match.
    // For example, ["cell", 2, 3] reaches pick_cell() in kakuro and does nothing in uno.
    struct Route {
        std::string_view kind, tag;
        Action act;
    };
    static constexpr Route routes[] = {
        {"domino", "tile", &CollectionGame::pick_tile},
        {"domino", "place", &CollectionGame::place_tile},
        {"uno", "card", &CollectionGame::pick_card},
        {"durak", "durak_card", &CollectionGame::play_durak_card},
        {"solitaire", "stock", &CollectionGame::turn_stock},
        {"solitaire", "pile", &CollectionGame::pick_pile},
        {"kakuro", "cell", &CollectionGame::pick_cell},
    };
    const std::string board_kind = JsonFields::string_or(state, "kind");
    const std::string &what = tag[0].get_ref<const std::string &>();
    for (const Route &route : routes)
        if (route.kind == board_kind && route.tag == what) {
            (this->*route.act)(tag);
            return;
        }
}

void CollectionGame::pick_tile(const json &tag)
{
    const int i = index_of(tag);
    // Only a tile of the hand: indexing past it would grow the list.
    if (!integer_at(tag, 1) || i < 0 || i >= int(state["hands"][0].size()))
        return;
    // A second press on the same tile puts it back.
    if (selection == tag) {
        selection = json::array();
    } else {
        selection = tag;
        const json &t = state["hands"][0][size_t(i)];
        // The last argument picks the end of the chain, so both are tried. A tile that fits
        // neither end stays selected, and only the notice differs.
        const bool fits = CollectionRules::domino_can(state, t, true) || CollectionRules::domino_can(state, t, false);
        notice = fits ? QStringLiteral("Нажмите подсвеченное место на поле")
                      : QStringLiteral("Эта костяшка сейчас не подходит");
    }
    refresh();
}

// Second half of a domino move: with ["tile", 2] selected, the tag ["place", true] plays tile 2 on
// the left. The shape of tag and selection is checked before their values are read.
void CollectionGame::place_tile(const json &tag)
{
    if (online()) {
        if (tag.size() == 2 && tag[1].is_boolean() && selection.size() == 2 && selection[0] == "tile")
            send_move({{"kind", "play"}, {"index", selection[1]}, {"left", tag[1]}});
        return;
    }
    // domino_play() stands last in the chain because it changes the state; it must not run until
    // all the other conditions hold.
    if (tag.size() == 2 && tag[1].is_boolean() && selection.size() == 2 && selection[0] == "tile" &&
        CollectionRules::domino_play(state, 0, selection[1].get<int>(), tag[1].get<bool>())) {
        selection = json::array();
        completed();
    }
}

void CollectionGame::pick_card(const json &tag)
{
    const int i = index_of(tag);
    // This also has to turn away the -1 of a malformed tag, since the hand is indexed with i right
    // after.
    if (!CollectionRules::uno_can(state, 0, i)) {
        notice = QStringLiteral("Эта карта сейчас не подходит");
        refresh();
        return;
    }
    const json c = state["hands"][0][size_t(i)];
    // A card of colour 4 has no colour of its own. It is only selected here, and play_colour()
    // finishes the move once a colour is chosen.
    if (c[0] == 4) {
        selection = tag;
        notice = QStringLiteral("Выберите цвет");
        refresh();
        return;
    }
    if (online()) {
        // The card stays selected until the room's next revision.
        selection = tag;
        refresh();
        send_move({{"kind", "play"}, {"index", i}, {"color", c[0]}});
        return;
    }
    selection = json::array();
    if (CollectionRules::uno_play(state, 0, i, c[0].get<int>()))
        completed();
    else
        refresh();
}

void CollectionGame::play_durak_card(const json &tag)
{
    const int i = index_of(tag);
    // The same press means two things: seat 0 defends when it is the defender and otherwise
    // attacks.
    const bool defending = state.value("defender", -1) == 0;
    const QString refused = defending ? QStringLiteral("Эта карта не бьёт выбранную атаку")
                                      : QStringLiteral("Эту карту сейчас нельзя подкинуть");
    if (online()) {
        // The mirror answers for the local hand, so a card the server would refuse
        // says why here instead of going out.
        const bool fits =
            defending ? CollectionRules::durak_can_defend(state, 0, i) : CollectionRules::durak_can_attack(state, 0, i);
        if (fits) {
            send_move({{"kind", defending ? "defend" : "attack"}, {"index", i}});
            return;
        }
        notice = refused;
        refresh();
        return;
    }
    // Offline no check comes first: the rules call itself makes the move, or returns false to
    // refuse it.
    if (defending ? CollectionRules::durak_defend(state, 0, i) : CollectionRules::durak_attack(state, 0, i)) {
        completed();
        return;
    }
    notice = refused;
    refresh();
}

void CollectionGame::pick_cell(const json &tag)
{
    // enter_digit() later reads both numbers from the selection, so a tag that lacks one is
    // dropped here.
    if (!integer_at(tag, 1) || !integer_at(tag, 2))
        return;
    selection = tag;
    refresh();
}

void CollectionGame::turn_stock(const json &)
{
    // The rules change the state in place, so the copy is taken beforehand. It enters the history
    // only on success; a refused turn of the stock adds no undo step.
    const json before = state;
    if (CollectionRules::solitaire_stock(state)) {
        history.push_back(before);
        while (history.size() > size_t(HISTORY_LIMIT))
            history.erase(history.begin());
        selection = json::array();
        completed();
    } else {
        refresh();
    }
}

void CollectionGame::pick_pile(const json &tag)
{
    if (tag.size() != 3 || !integer_at(tag, 1) || !integer_at(tag, 2))
        return;
    const int place = tag[1].get<int>();
    // The first press selects, and the next one tries a move to the pressed pile: with ["pile", 0,
    // 5] selected, ["pile", 3, 2] asks to move card 5 of pile 0 to pile 3. A negative place is
    // never a target.
    if (selection.size() == 3 && place >= 0) {
        const json before = state;
        if (CollectionRules::solitaire_move(state, selection[1].get<int>(), selection[2].get<int>(), place)) {
            history.push_back(before);
            selection = json::array();
            completed();
            return;
        }
    }
    // After a refused move the pressed card becomes the new selection, or the selection is cleared
    // if it was that same card.
    selection = selection == tag ? json::array() : tag;
    refresh();
}

void CollectionGame::draw_action()
{
    if (!may_play())
        return;
    selection = json::array();
    if (online()) {
        const json &hand = state["hands"][0];
        // Only domino is checked against the mirrored hand: a player with a fitting tile is told
        // so and nothing is sent. For other kinds fits stays false and the draw goes out.
        const bool fits = kind == QLatin1String("domino") &&
                          std::any_of(hand.begin(), hand.end(), [this](const json &t) {
                              return CollectionRules::domino_can(state, t, true) || CollectionRules::domino_can(state, t, false);
                          });
        if (!fits) {
            send_move({{"kind", "draw"}});
            return;
        }
        notice = QStringLiteral("У вас есть подходящая костяшка");
        refresh();
        return;
    }
    const bool ok = kind == QLatin1String("domino") ? CollectionRules::domino_draw(state, 0)
                                                     : CollectionRules::uno_draw(state, 0);
    if (ok) {
        completed();
        return;
    }
    // Only domino explains a refused draw; otherwise the notice is emptied.
    notice = kind == QLatin1String("domino") ? QStringLiteral("У вас есть подходящая костяшка") : QString();
    refresh();
}

void CollectionGame::play_colour(int colour)
{
    // The selection must be the card that pick_card() left waiting for its colour, as ["card", i].
    if (!may_play() || selection.size() != 2 || selection[0] != "card")
        return;
    if (online()) {
        send_move({{"kind", "play"}, {"index", selection[1]}, {"color", colour}});
        return;
    }
    if (CollectionRules::uno_play(state, 0, selection[1].get<int>(), colour)) {
        selection = json::array();
        completed();
    }
}

// Online these two go out whenever their button is enabled; the network client holds
// them back while it is offline or another command is pending.
void CollectionGame::durak_pass()
{
    if (online()) {
        // Finishing requires that seat 0 has the turn, is not the defender, and that every attack
        // on the table is covered.
        if (state.is_object() && !over() && state.value("turn", -1) == 0 && state.value("defender", -1) != 0 &&
            CollectionRules::durak_all_covered(state))
            send_move({{"kind", "finish"}});
        return;
    }
    if (may_play() && CollectionRules::durak_pass(state, 0))
        completed();
}

void CollectionGame::durak_take()
{
    if (online()) {
        if (state.is_object() && !over() && state.value("turn", -1) == 0 && state.value("defender", -1) == 0 &&
            !state["table"].empty())
            send_move({{"kind", "take"}});
        return;
    }
    // durak_finish() is not told which seat asks, so the defender is checked here; without that
    // test an attacker's press would take the cards too.
    if (may_play() && state.value("defender", -1) == 0 && CollectionRules::durak_finish(state, true))
        completed();
}

void CollectionGame::undo()
{
    // Kinds other than solitaire keep an empty history, so for them this ends here. A finished
    // game cannot be taken back.
    if (busy() || history.empty() || over() || online())
        return;
    // The copy must come before the erase, which destroys the entry.
    state = history.back();
    history.erase(history.end() - 1);
    selection = json::array();
    completed();
}

void CollectionGame::to_foundation()
{
    if (busy() || !may_play() || selection.size() != 3)
        return;
    const json before = state;
    // Piles 7 to 10 are the foundations. They are tried in turn and the first that accepts the
    // card ends the search.
    for (int f = 7; f <= 10; ++f)
        if (CollectionRules::solitaire_move(state, selection[1].get<int>(), selection[2].get<int>(), f)) {
            history.push_back(before);
            selection = json::array();
            completed();
            return;
        }
    notice = QStringLiteral("Эту карту пока нельзя перенести в основание");
    refresh();
}

void CollectionGame::enter_digit(int n)
{
    if (!may_play() || selection.size() != 3 || selection[0] != "cell")
        return;
    // A digit of 0 is what the Backspace and Delete keys send. The selection stays, so the next
    // digit goes to the same cell.
    if (CollectionRules::enter_digit(state, selection[1].get<int>(), selection[2].get<int>(), n))
        completed();
}

void CollectionGame::hint()
{
    if (!may_play())
        return;
    if (const auto cell = CollectionRules::hint(state)) {
        // Stored in the same shape as pick_cell() uses, so a digit typed next goes to the hinted
        // cell.
        selection = json::array({"cell", (*cell)[0], (*cell)[1]});
        completed();
    }
}

void CollectionGame::type_letter(const QString &letter)
{
    const QString form = CollectionRules::word_form(letter);
    // The size is tested after word_form(), so a key text that does not come out as exactly one
    // letter is dropped. A sixth letter is ignored until one is deleted.
    if (!may_play() || form.size() != 1 || !CollectionRules::LETTERS.contains(form) || typing.size() >= 5)
        return;
    typing += form;
    // Only the board follows the typing; the texts wait for the next change.
    notice.clear();
    if (board)
        board->update();
}

void CollectionGame::delete_letter()
{
    if (!may_play() || typing.isEmpty())
        return;
    typing.chop(1);
    notice.clear();
    if (board)
        board->update();
}

void CollectionGame::submit()
{
    if (!may_play())
        return;
    // Only an accepted word empties the typing; a short or repeated one stays in place for the
    // player to edit.
    switch (CollectionRules::submit_word(state, typing)) {
    case CollectionRules::Guess::Accepted:
        typing.clear();
        completed();
        return;
    case CollectionRules::Guess::Short:
        notice = QStringLiteral("Введите пять букв");
        break;
    case CollectionRules::Guess::Repeated:
        notice = QStringLiteral("Это слово уже проверяли");
        break;
    case CollectionRules::Guess::Over:
        return;
    }
    refresh();
}

void CollectionGame::new_round()
{
    if (online()) {
        NetworkClient *network = host ? host->network : nullptr;
        // The ready command goes out only after the round has ended and while the network may
        // send; otherwise the player gets a notice.
        if (over() && kit::may_send(network))
            network->command(QStringLiteral("ready"));
        else if (host)
            host->_auth_notice(QStringLiteral("Новый раунд станет доступен после завершения партии."));
        return;
    }
    // A finished game or one without any action is replaced at once, since no progress would be
    // left behind.
    const bool started = state.is_object() && state.value("actions", 0) > 0 && !over();
    if (!started) {
        initial();
        return;
    }
    if (!host)
        return;
    // The dialog may outlive this screen, so the answer goes through a guarded pointer that turns
    // null when the screen is destroyed.
    QPointer<CollectionGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Эта партия останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           // The new deal waits for a successful save. If the save fails, the
                           // current game stays on the screen and save_progress() reports the
                           // failure.
                           if (self && self->save_progress())
                               self->initial();
                       });
}

void CollectionGame::show_help()
{
    if (help_open || Modal::find(this, kHelpName))
        return;
    // While this is set, tick() holds the computer players and keyPressEvent() swallows the keys;
    // the callback given to the dialog clears it.
    help_open = true;
    GameKit::open_help(this, nullptr,
                       {.name = kHelpName,
                        .text = rules_text(kind) + QStringLiteral("\n\n") +
                                QStringLiteral("Партии сохраняются после первого действия. В каждой игре хранятся "
                                               "пять последних незавершённых партий. Новая игра сохраняет текущую; "
                                               "удалить партию и сбросить статистику можно на экране выбора.")},
                       this, [this] { help_open = false; });
}

void CollectionGame::keyPressEvent(QKeyEvent *event)
{
    // Repeats from a held key are swallowed, so holding a key enters one digit or letter.
    if (event->isAutoRepeat() || help_open) {
        event->accept();
        return;
    }
    const Controls *c = controls(kind);
    // A kind without a key handler, or a key that its handler declines, goes on to the widget's
    // default handling.
    if (c && c->key && (this->*c->key)(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CollectionGame::kakuro_key(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        enter_digit(key - Qt::Key_0);
    else if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        enter_digit(0);
    else if (key != Qt::Key_0)
        return false;
    return true;
}

bool CollectionGame::word_key(QKeyEvent *event)
{
    const int key = event->key();
    // Enter and Backspace are tested before the text, because they carry control characters as
    // text and would otherwise go to type_letter().
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        submit();
    else if (key == Qt::Key_Backspace)
        delete_letter();
    else if (!event->text().isEmpty())
        type_letter(event->text().toUpper());
    else
        return false;
    // A key that carries text counts as handled even when type_letter() drops it.
    return true;
}
