/*
 * Draws the events page into the window's content from JSON held by the network client and from
 * the local achievement store. `build` adds the heading and the tabs, then passes to one of two
 * views according to `view`. A tab click stores the new `view` and asks the window to show
 * "events" again, so a view is drawn anew and not patched. The JSON goes through the small readers
 * at the top, which turn a missing or wrongly typed field into a fallback, so an incomplete entry
 * still gets its card. `build` tests `host` and its content once, and the drawing methods rely on
 * that.
 */
#include "app/events/events_page.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "online/achievement_store.h"
#include "online/network_client.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using json = nlohmann::json;

namespace {

// A missing key, a value that is not a string and an `o` that is not an object all give
// `fallback`. An empty string is a string and comes back as it is: {"title": ""} gives an empty
// title.
QString text_or(const json &o, const char *key, const QString &fallback)
{
    const auto it = o.is_object() ? o.find(key) : o.end();
    return o.is_object() && it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

// A whole number of the data, or `fallback` for anything else (texts, reals out of range).
long long whole_or(const json &o, const char *key, long long fallback)
{
    const auto it = o.is_object() ? o.find(key) : o.end();
    if (!o.is_object() || it == o.end())
        return fallback;
    // True for signed and unsigned integers alike, so both take this path and not the one for
    // reals.
    if (it->is_number_integer())
        return it->get<long long>();
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // The bound lies just under 2^53, up to which a double holds whole numbers exactly, and it
        // keeps the cast within the range of long long. The cast drops the fraction: 12.7 gives
        // 12, -0.5 gives 0. NaN and infinity go to the fallback.
        if (std::isfinite(v) && std::abs(v) < 9e15)
            return static_cast<long long>(v);
    }
    return fallback;
}

// Unlike `whole_or` this keeps text and fractions: "7/9" stays as written and 12.5 stays 12.5.
// Reals get six significant digits, so 1234567.0 reads 1.23457e+06. Null, booleans, lists and
// objects read "0".
QString shown(const json &v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<long long>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::isfinite(d) ? QString::number(d) : QStringLiteral("0");
    }
    return QStringLiteral("0");
}

// Returns a copy, and an empty array for anything that is not a list, so callers can loop over the
// result or test `empty()` without looking at its type.
json list_of(const json &o, const char *key)
{
    const auto it = o.is_object() ? o.find(key) : o.end();
    return o.is_object() && it != o.end() && it->is_array() ? *it : json::array();
}

} // namespace

EventsPage::EventsPage(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("EventsPage"));
}

// Has the keys that `tournament_card` reads, so the card needs no special case: "soon" gives the
// badge "Скоро", rank 0 a dash, and the empty leaders no list.
json EventsPage::placeholder()
{
    return {{"title", "День шахмат"}, {"description", "Одержите больше побед на сложном и невозможном уровнях."},
            {"status", "soon"}, {"score", 0}, {"rank", 0}, {"leaders", json::array()}};
}

json EventsPage::tournaments(const json &events)
{
    json out = json::array();
    // Entries that are not objects are dropped before the test for emptiness, so [null, 5] also
    // ends in the placeholder. The result therefore holds at least one entry, and objects only.
    for (const json &t : list_of(events, "tournaments"))
        if (t.is_object())
            out.push_back(t);
    if (out.empty())
        out.push_back(placeholder());
    return out;
}

// A missing host or network client counts as signed out.
bool EventsPage::authenticated() const
{
    return host && host->network && host->network->account_authenticated;
}

void EventsPage::build()
{
    if (!host || !host->content)
        return;
    Main *h = host;
    QWidget *head = h->_vbox(h->content, 4);
    head->layout()->addWidget(h->_label(QStringLiteral("События"), 24, false, true));
    head->layout()->addWidget(h->_label(QStringLiteral("Мини-турниры, личные цели и награды за игру."), 13, true));

    QWidget *tabs = h->_row(h->content, 8);
    // The callbacks run long after `build` has returned, so they hold a guarded pointer that turns
    // null if the page object is gone.
    QPointer<EventsPage> self(this);
    // `id` serves both as the value of `view` and as the end of the object name: "achievements"
    // gives "EventsTab_achievements". The inner callback copies it, because this lambda and its
    // references last only as long as `build`.
    const auto tab = [&](const QString &title, const QString &id) {
        const bool current = view == id;
        QPushButton *b = h->_button(title, [self, id] {
            if (!self || !self->host)
                return;
            // Stored before the page is shown again, because `build` picks the tab from it.
            self->view = id;
            self->host->_show_page(QStringLiteral("events"));
        }, current);
        b->setObjectName(QStringLiteral("EventsTab_") + id);
        if (!current)
            b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 8px;"
                                            " color: %3; padding: 8px; }")
                                 .arg(cssColor(h->palette.surface), cssColor(h->palette.line), cssColor(h->palette.text)));
        tabs->layout()->addWidget(b);
    };
    tab(QStringLiteral("Турниры"), QStringLiteral("tournaments"));
    tab(QStringLiteral("Достижения"), QStringLiteral("achievements"));

    // Any other value of `view` falls through to the tournaments, so the page is not left blank
    // under its tabs.
    if (view == QLatin1String("achievements"))
        achievements_view();
    else
        tournaments_view();
}

void EventsPage::tournaments_view()
{
    Main *h = host;
    // Signing in is an offer here and not a condition: the cards below are drawn either way.
    if (!authenticated()) {
        QColor fill = h->palette.card;
        fill.setAlphaF(0.92);
        QWidget *notice = h->_panel(h->content, fill);
        notice->setObjectName(QStringLiteral("EventsSignIn"));
        notice->layout()->addWidget(h->_label(QStringLiteral("Турниры проходят онлайн"), 15, false, true));
        h->_paragraph(QStringLiteral("Войдите в аккаунт NuFa, чтобы результат попал в общий рейтинг."), notice);
        QPointer<Main> main(h);
        QPushButton *enter = h->_button(QStringLiteral("Войти в аккаунт"), [main] {
            if (!main)
                return;
            // Set before the page changes, so code run by the change already sees it.
            main->settings_auth_return = true;
            main->_show_page(QStringLiteral("settings_account"));
        });
        enter->setObjectName(QStringLiteral("EventsSignInButton"));
        notice->layout()->addWidget(enter);
        // The layout looks the button up, so this has to follow `addWidget`. With an alignment the
        // button keeps its own size and is not stretched over the space it is given.
        notice->layout()->setAlignment(enter, Qt::AlignLeft);
    }
    // Without a network client an empty object goes in, which comes back as the placeholder card.
    for (const json &t : tournaments(h->network ? h->network->events : json::object()))
        tournament_card(t);
}

void EventsPage::tournament_card(const json &t)
{
    Main *h = host;
    QColor fill = h->palette.surface;
    fill.setAlphaF(0.92);
    BoxStyle style = h->_style(fill, 12, h->palette.line);
    auto *card = new BoxWidget(style);
    card->setObjectName(QStringLiteral("TournamentCard"));
    // Installs itself as the card's layout, which is what `card->layout()` returns further down.
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 14, 14, 14);
    rows->setSpacing(8);
    // The card was made without a parent. Adding it here hands it to the content widget, which
    // then owns and deletes it.
    h->content->layout()->addWidget(card);

    QWidget *top = h->_row(card, 8);
    QLabel *title = h->_label(text_or(t, "title", QStringLiteral("Турнир")), 18, false, true);
    title->setObjectName(QStringLiteral("TournamentTitle"));
    top->layout()->addWidget(title);
    // The cast relies on `_row` making a horizontal box, since QLayout itself has no stretch
    // factors. The title takes the spare width and pushes the badge to the right edge.
    static_cast<QHBoxLayout *>(top->layout())->setStretchFactor(title, 1);
    const QString status = text_or(t, "status", QStringLiteral("soon"));
    // A status that is missing or unknown reads as "Скоро".
    const QString badge_text = status == QLatin1String("active")     ? QStringLiteral("Идёт")
                               : status == QLatin1String("finished") ? QStringLiteral("Завершён")
                                                                     : QStringLiteral("Скоро");
    BoxStyle badge_style = h->_style(QColor(0x15, 0x3b, 0x45), 7, h->palette.accent);
    badge_style.margins = QMargins(8, 3, 8, 3);
    auto *badge = new BoxWidget(badge_style);
    auto *badge_row = new QHBoxLayout(badge);
    badge_row->setContentsMargins(badge_style.margins);
    QLabel *badge_label = h->_label(badge_text, 11, false, true);
    badge_label->setObjectName(QStringLiteral("TournamentStatus"));
    set_ink(badge_label, h->palette.accent);
    badge_row->addWidget(badge_label);
    top->layout()->addWidget(badge);
    // A title taller than the badge leaves it at the top edge at its own height.
    top->layout()->setAlignment(badge, Qt::AlignTop);

    const QString description = text_or(t, "description", QString());
    // Without a description no label is added, as an empty one would still take up a row and its
    // spacing.
    if (!description.isEmpty()) {
        QLabel *d = h->_label(description, 13);
        d->setWordWrap(true);
        card->layout()->addWidget(d);
    }
    QWidget *result = h->_row(card, 8);
    QLabel *score = h->_label(QStringLiteral("Ваш результат: %1").arg(whole_or(t, "score", 0)), 14, false, true);
    score->setObjectName(QStringLiteral("TournamentScore"));
    result->layout()->addWidget(score);
    static_cast<QHBoxLayout *>(result->layout())->setStretchFactor(score, 1);
    const long long rank = whole_or(t, "rank", 0);
    // Ranks start at 1. Zero, a negative number or a missing rank shows a dash, while 3 gives
    // "Место: 3".
    QLabel *place = h->_label(QStringLiteral("Место: %1").arg(rank > 0 ? QString::number(rank) : QStringLiteral("—")), 13, true);
    place->setObjectName(QStringLiteral("TournamentPlace"));
    result->layout()->addWidget(place);

    const json leaders = list_of(t, "leaders");
    // Without leaders the card ends here, so no dividing line hangs under the result.
    if (leaders.empty())
        return;
    auto *line = new FillWidget(h->palette.line);
    line->setFixedHeight(1);
    card->layout()->addWidget(line);
    int place_number = 0;
    // The number shown is the position in the list, not a field of the entry, so the order
    // received is the ranking. The fourth entry raises the counter to 4 and ends the loop. An
    // entry that is not an object still takes a place, as "Игрок" with "0".
    for (const json &leader : leaders) {
        if (++place_number > 3)
            break;
        QWidget *row = h->_row(card, 8);
        row->setObjectName(QStringLiteral("TournamentLeader"));
        row->layout()->addWidget(h->_label(QString::number(place_number), 13, true, true));
        QLabel *name = h->_label(text_or(leader, "name", QStringLiteral("Игрок")), 13);
        row->layout()->addWidget(name);
        static_cast<QHBoxLayout *>(row->layout())->setStretchFactor(name, 1);
        const auto it = leader.is_object() ? leader.find("score") : leader.end();
        row->layout()->addWidget(h->_label(leader.is_object() && it != leader.end() ? shown(*it) : QStringLiteral("0"), 13,
                                           false, true));
    }
}

void EventsPage::achievements_view()
{
    Main *h = host;
    const auto section = [h](const QString &title, const QString &line) {
        QWidget *box = h->_vbox(h->content, 2);
        box->layout()->addWidget(h->_label(title, 17, false, true));
        box->layout()->addWidget(h->_label(line, 12, true));
    };
    section(QStringLiteral("Локальные"), QStringLiteral("Игровые цели на этом устройстве."));
    AchievementStore *store = h->achievement_store();
    // Without a store, or with an empty one, the heading is followed by a grid that has no cells.
    grid(store ? store->entries() : json::array());
    section(QStringLiteral("Онлайн"), QStringLiteral("Места, занятые в завершённых мини-турнирах."));
    // While signed out the list stays empty even if the client still holds events data, so the
    // panel below asks the user to sign in.
    const json online = authenticated() && h->network ? list_of(h->network->events, "achievements") : json::array();
    if (online.empty()) {
        QColor fill = h->palette.card;
        fill.setAlphaF(0.92);
        QWidget *panel = h->_panel(h->content, fill);
        panel->setObjectName(QStringLiteral("EventsOnlineEmpty"));
        h->_paragraph(authenticated() ? QStringLiteral("После завершения турнира занятое место появится здесь.")
                                      : QStringLiteral("Войдите в аккаунт, чтобы видеть места в турнирах."),
                      panel, 13);
        return;
    }
    grid(online);
}

void EventsPage::grid(const json &achievements)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("AchievementGrid"));
    auto *cells = new QGridLayout(box);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(10);
    const int columns = host->compact ? 2 : 4;
    // Columns without a cell get their share too, so a single badge in the wide layout keeps a
    // quarter of the width.
    for (int c = 0; c < columns; ++c)
        cells->setColumnStretch(c, 1);
    int i = 0;
    for (const json &a : achievements) {
        if (!a.is_object())
            continue;
        auto *cell = new QWidget;
        // `i` counts the cells placed, not the entries read, so a skipped entry leaves no hole.
        // With 4 columns, i = 5 lands in row 1, column 1; with 2 columns, in row 2, column 1.
        cells->addWidget(cell, i / columns, i % columns);
        badge(cell, a);
        ++i;
    }
    host->content->layout()->addWidget(box);
}

// Expects an empty `cell`, since it installs the layout itself. One flag, `unlocked`, decides the
// colours, the dimmed icon and the status line together.
void EventsPage::badge(QWidget *cell, const json &a)
{
    Main *h = host;
    // Only a positive number unlocks. Zero, a missing field or a text leaves the badge locked.
    const bool unlocked = whole_or(a, "unlockedAt", 0) > 0;
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    BoxStyle style = h->_style(unlocked ? h->palette.surface : h->palette.card, 12,
                               unlocked ? h->palette.accent : h->palette.line);
    auto *card = new BoxWidget(style);
    card->setObjectName(QStringLiteral("AchievementBadge"));
    card->setMinimumHeight(142);
    // Tooltips are rich text when they look like it: the description is escaped.
    card->setToolTip(text_or(a, "description", QString()).toHtmlEscaped());
    layout->addWidget(card);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(6);

    QColor tint = unlocked ? h->palette.accent : h->palette.line;
    tint.setAlphaF(0.18);
    BoxStyle medal_style = h->_style(tint, 29, unlocked ? h->palette.accent : h->palette.line);
    medal_style.margins = QMargins(0, 0, 0, 0);
    auto *medal = new BoxWidget(medal_style);
    medal->setFixedSize(58, 58);
    auto *medal_row = new QVBoxLayout(medal);
    medal_row->setContentsMargins(0, 0, 0, 0);
    QLabel *icon = h->_label(text_or(a, "icon", QStringLiteral("★")), 24, !unlocked, true);
    // The icon has to stay on one line within the fixed square of the medal.
    icon->setWordWrap(false);
    icon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    icon->setAlignment(Qt::AlignCenter);
    medal_row->addWidget(icon);
    rows->addWidget(medal, 0, Qt::AlignHCenter);

    QLabel *title = h->_label(text_or(a, "title", QStringLiteral("Достижение")), 13, false, true);
    title->setObjectName(QStringLiteral("AchievementTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    rows->addWidget(title);
    // A missing, zero or negative target counts as 1, so such an entry reads "0 из 1" and not "0
    // из 0". Progress 3 with target 10 reads "3 из 10"; progress itself is shown uncapped.
    const long long target = std::max(1LL, whole_or(a, "target", 1));
    QLabel *status = h->_label(unlocked ? QStringLiteral("Получено")
                                        : QStringLiteral("%1 из %2").arg(whole_or(a, "progress", 0)).arg(target),
                               12, !unlocked, true);
    status->setObjectName(QStringLiteral("AchievementStatus"));
    status->setAlignment(Qt::AlignCenter);
    if (unlocked)
        set_ink(status, h->palette.accent);
    rows->addWidget(status);
    // Cells of one row share a height, set by the tallest. The stretch takes the surplus, so medal
    // and texts stay at the top.
    rows->addStretch(1);
}
