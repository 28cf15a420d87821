// The board's animations and the heights it asks of the screen.
#include "games/collection/collection_board.h"

#include "app/shell/main_window.h"
#include "games/collection/collection_game.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Motion counts as allowed when there is no game, no host, or the setting is missing or not a
// boolean. The type check has to come before get<bool>(), which throws on any other JSON type.
bool reduced_motion(const CollectionBoard *b)
{
    if (!b->game || !b->game->host)
        return false;
    const auto &settings = b->game->host->settings;
    const auto it = settings.find("reduced_motion");
    return it != settings.end() && it->is_boolean() && it->get<bool>();
}

int hand_size(const json &s)
{
    return int(s["hands"][0].size());
}

} // namespace

// Adds up fixed space, rows of the chain and rows of the hand. The chain is counted with two extra
// places, five to a row of 43, so a chain of 4 gives 6 / 5.0, rounded up to 2 rows.
int CollectionBoard::domino_height(const json &s, double width)
{
    const int cols = domino_columns(width);
    // The columns share the width left after an 8 margin and gaps of 6: with 7 columns at width
    // 400 that is (400 - 8 - 36) / 7, about 50.9, capped at 84.
    const double tw = std::min(84.0, (std::max(width, 16.0) - 8 - 6 * (cols - 1)) / cols);
    const int rows = (hand_size(s) + cols - 1) / cols;
    const int chain = int(s["chain"].size());
    return std::max(340, int(std::ceil(80 + std::ceil((chain + 2) / 5.0) * 43 + rows * (tw / DOMINO_ASPECT + 6))));
}

int CollectionBoard::uno_height(const json &s, double width)
{
    const int cols = hand_columns(width);
    // The integer division rounds up to whole rows before the multiplication by 104. Eight cards
    // in 7 columns make 2 rows, so the height is 248 + 208 = 456.
    return std::max(340, 248 + (hand_size(s) + cols - 1) / cols * 104);
}

int CollectionBoard::durak_height(const json &s, double width)
{
    const int cols = hand_columns(width);
    // Width 300 gives 212 / 104, so 2 pairs fit side by side. The lower bound of 1 also keeps the
    // division below from having a zero divisor.
    const int pair_cols = std::clamp(int(std::floor((width - 88) / 104)), 1, 3);
    // An empty table still reserves one row of 146.
    const int pairs = std::max(1, int(s["table"].size()));
    const int table_rows = (pairs + pair_cols - 1) / pair_cols;
    return std::max(340, 64 + table_rows * 146 + 32 + (hand_size(s) + cols - 1) / cols * 104 + 4);
}

void CollectionBoard::fit_domino_hand()
{
    if (game && game->state.is_object())
        setMinimumHeight(domino_height(game->state, width()));
}

void CollectionBoard::fit_uno_hand()
{
    if (game && game->state.is_object())
        setMinimumHeight(uno_height(game->state, width()));
}

void CollectionBoard::fit_durak_hand()
{
    if (game && game->state.is_object())
        setMinimumHeight(durak_height(game->state, width()));
}

// The offset shrinks with the cube of what is left of the move: 48 at the start, 6 at half
// progress and 0 at the end. For durak the same points are 118, 14.75 and 0.
double CollectionBoard::move_offset() const
{
    const bool durak = game && game->kind == QLatin1String("durak");
    const double distance = std::pow(1 - move_progress, 3) * (durak ? 118 : 48);
    // The local player's play comes up from the hand, the others' down from the strip.
    return moving_player == 0 ? distance : -distance;
}

// True while a domino tile is selected on player 0's turn in an unfinished game. It keeps the
// timer running even when no card or tile is moving, so the size test must stay ahead of sel[0].
bool CollectionBoard::pulse_needed() const
{
    if (!game || !game->state.is_object() || reduced_motion(this))
        return false;
    const json &s = game->state;
    const json &sel = game->selection;
    return s.value("kind", std::string()) == "domino" && s.value("turn", 0) == 0 &&
           s.value("outcome", std::string()).empty() && sel.is_array() && sel.size() == 2 && sel[0] == "tile";
}

// Compares the current state with the puzzle id and action count remembered from the last call,
// and starts an animation only when the same game has advanced. The remembered values are updated
// near the end, after every comparison has used them.
void CollectionBoard::sync_animation()
{
    pulse = 0;
    if (!game || !game->state.is_object()) {
        timer_.stop();
        return;
    }
    const json &s = game->state;
    const bool reduced = reduced_motion(this);
    const std::string kind = s.value("kind", std::string());
    const int actions = s.value("actions", 0);
    const bool same = game->puzzle_id == observed_id;
    if (kind == "solitaire") {
        if (reduced || !same) {
            solitaire_progress = 1;
            solitaire_tracks.clear();
        } else if (solitaire_before.is_object() && actions != observed_action) {
            // Both layouts use the current board size, so a resize between two moves does not
            // itself produce tracks.
            const std::vector<SolitaireEntry> before = solitaire_layout(solitaire_before, size());
            const std::vector<SolitaireEntry> after = solitaire_layout(s, size());
            solitaire_tracks.clear();
            // Cards are paired by number. A track is kept when the place or face changed and the
            // card is visible at one end at least, which leaves out changes buried inside a
            // stacked pile.
            for (const SolitaireEntry &a : before)
                for (const SolitaireEntry &b : after)
                    if (a.card == b.card && (a.visible || b.visible) && (a.rect != b.rect || a.face != b.face))
                        solitaire_tracks[a.card] = {a, b};
            if (!solitaire_tracks.empty())
                solitaire_progress = 0;
        }
        // Stored on reduced motion and on a newly opened game too, so the next move has a starting
        // layout to compare with.
        solitaire_before = s;
    } else if (!reduced && same && actions != observed_action && s.contains("last_play") &&
               s["last_play"].is_object() && s["last_play"].value("action", -1) == actions &&
               (kind == "domino" || kind == "uno" || kind == "durak")) {
        // The action number in last_play must equal the current count, so a count that changed
        // without a new play does not replay the older one.
        move_progress = 0;
        moving_player = s["last_play"].value("player", 0);
    } else if (reduced || !same) {
        // Another sync with nothing new skips both branches and leaves a running move to finish.
        move_progress = 1;
    }
    observed_id = game->puzzle_id;
    observed_action = actions;
    const bool run = move_progress < 1 || solitaire_progress < 1 || pulse_needed();
    // The clock restarts only when the timer was idle, so a sync in the middle of an animation
    // keeps its timing.
    if (run && !timer_.isActive()) {
        clock_.start();
        timer_.start();
    } else if (!run) {
        timer_.stop();
    }
    update();
}

// Takes the seconds elapsed since the last step. A step of 0.09 adds a quarter to a move lasting
// 0.36, and the cap at 1 absorbs a late, oversized step.
void CollectionBoard::advance(double seconds)
{
    pulse += seconds;
    const bool durak = game && game->kind == QLatin1String("durak");
    if (move_progress < 1)
        move_progress = std::min(1.0, move_progress + seconds / (durak ? 0.44 : 0.36));
    if (solitaire_progress < 1) {
        solitaire_progress = std::min(1.0, solitaire_progress + seconds / 0.36);
        if (solitaire_progress >= 1)
            solitaire_tracks.clear();
    }
    if (move_progress >= 1 && solitaire_progress >= 1 && !pulse_needed())
        timer_.stop();
    update();
}
