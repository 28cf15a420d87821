#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "games/collection/collection_detail.h"
#include "games/collection/collection_game.h"
#include "games/collection/collection_preview.h"
#include "games/collection/collection_rules.h"

#include <QPainter>

#include <algorithm>

namespace {

using Cover = void (*)(QPainter &, const CoverSpace &);

// One screen and one detail page serve every kind; the host tells the screen its kind.
GameEntry card_game(const char *id, const char *title, QStringList modes, Cover cover, const char *field,
                    const char *file, nlohmann::json (*online)(const Main &) = nullptr)
{
    // Start-up opens the card games' stores in the collection's own order, and
    // shut-down closes them first, in the same order.
    const auto place = std::find(CollectionRules::IDS.begin(), CollectionRules::IDS.end(), id);
    const int index = int(place - CollectionRules::IDS.begin());
    return {.id = id,
            .title = title,
            .ready = true,
            .modes = std::move(modes),
            .cover = cover,
            .cover_any_thread = true,
            .screen = []() -> QWidget * { return new CollectionGame; },
            .detail = &CollectionDetail::build,
            .play = {.mode = ModeRule::GameMode,
                     .kind = true,
                     .saves_on_leave = true,
                     .resume = &Main::collection_resume_id},
            .online = {.options = online},
            .store = {.field = field,
                      .file = file,
                      .make = &make_store<SeriesStore>,
                      .opens = 11 + index,
                      .closes = 1 + index}};
}

// The card games' covers are the collection's own preview scenes.
template <const char *Kind>
void preview(QPainter &p, const CoverSpace &s)
{
    CollectionPreview::paint(p, QString::fromLatin1(Kind), QSizeF(s.W, s.H));
}

// A room of a card game seats the player and one to three opponents, as chosen for that game.
template <const char *Kind>
nlohmann::json seats(const Main &m)
{
    return {{"players", Preferences::intWithin(m.settings, std::string(Kind) + "_opponents", 1, 3, 1) + 1}};
}

constexpr char kDomino[] = "domino", kUno[] = "uno", kDurak[] = "durak", kSolitaire[] = "solitaire";

} // namespace

GameEntry domino_entry()
{
    return card_game(kDomino, "Домино", {"solo", "online"}, &preview<kDomino>, "collection:domino", "domino.sqlite3",
                     &seats<kDomino>);
}

GameEntry uno_entry()
{
    return card_game(kUno, "Цветные нюфушки", {"solo", "online"}, &preview<kUno>, "collection:uno", "uno.sqlite3",
                     &seats<kUno>);
}

GameEntry durak_entry()
{
    return card_game(kDurak, "Дурак", {"solo", "online"}, &preview<kDurak>, "collection:durak", "durak.sqlite3",
                     &seats<kDurak>);
}

GameEntry solitaire_entry()
{
    return card_game(kSolitaire, "Косынка", {"solo"}, &preview<kSolitaire>, "collection:solitaire",
                     "solitaire.sqlite3");
}

GameEntry kakuro_entry()
{
    return card_game("kakuro", "Какуро", {"solo"}, &GameArt::_draw_kakuro, "collection:kakuro", "kakuro.sqlite3");
}

GameEntry word_entry()
{
    return card_game("word", "Угадай слово", {"solo"}, &GameArt::_draw_word, "collection:word", "word.sqlite3");
}

const QStringList &collection_ids()
{
    static const QStringList ids = [] {
        QStringList out;
        for (const std::string &id : CollectionRules::IDS)
            out << QString::fromStdString(id);
        return out;
    }();
    return ids;
}
