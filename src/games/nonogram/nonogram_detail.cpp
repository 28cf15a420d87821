/*
 * Builds the nonogram detail page inside the main window's content widget, choosing between a
 * notice for an empty catalogue, the list of packs and one pack's pictures. The choice of pack,
 * size filter and page lives in the settings, not in the widgets. Pack, filter and page controls
 * write those settings and then go through show_detail, which saves them and shows the page again.
 * Progress comes from the store's statuses, matched to catalogue pictures by id. Starting a
 * picture records its id on the main window before the solo game is launched.
 */
#include "games/nonogram/nonogram_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "games/nonogram/nonogram_preview.h"
#include "games/nonogram/nonogram_rules.h"
#include "games/nonogram/nonogram_store.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using nlohmann::json;

namespace {

// If the store is absent or of another type the cast gives null, and the empty object makes each
// picture count as not started.
json statuses(Main *h)
{
    auto *store = dynamic_cast<NonogramStore *>(h->store("nonogram_store"));
    return store ? store->statuses() : json::object();
}

// A picture with no entry, or with one that is not a string, yields an empty status, which callers
// treat as untouched. The picture itself must have a string id.
std::string status_of(const json &all, const json &picture)
{
    const auto it = all.find(picture["id"].get<std::string>());
    return it != all.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A colour QColor cannot parse falls back to the same green the board's owner uses as its default
// ink.
QColor pack_color(const json &pack)
{
    const QColor c(QString::fromStdString(pack.value("color", std::string())));
    return c.isValid() ? c : QColor(0x69cbb0);
}

// Packs both sides into one integer, so 15 × 20 becomes 15020. Code below splits it with / 1000
// and % 1000, which needs heights under 1000. Zero is free to mean all sizes.
int size_code(const json &p)
{
    return NonogramRules::width(p) * 1000 + NonogramRules::height(p);
}

// The widget is created without a parent; the layout the caller adds it to gives it one, and with
// it an owner.
NonogramPreview *preview(const json &picture, bool revealed, const QColor &color)
{
    auto *view = new NonogramPreview;
    view->picture = picture;
    view->revealed = revealed;
    view->color = color;
    view->setMinimumHeight(64);
    view->setFixedHeight(64);
    return view;
}

// Settings are saved before the page is shown. Nothing happens if the main window is already gone.
void show_detail(const QPointer<Main> &h)
{
    if (h) {
        h->_save_settings();
        h->_show_page(QStringLiteral("detail"));
    }
}

} // namespace

void NonogramDetail::build(Main *h)
{
    if (auto *layout = qobject_cast<QBoxLayout *>(h->content->layout()))
        layout->setSpacing(12);
    const json &cat = NonogramRules::catalog();
    if (cat["puzzles"].empty()) {
        // The button's callback may run long after this function returns, so it holds a QPointer,
        // which turns null when the window is destroyed, rather than the raw pointer.
        QPointer<Main> guard(h);
        h->_page_header(h->content, QStringLiteral("Японские кроссворды"), [guard] {
            if (guard)
                guard->_show_page(QStringLiteral("games"));
        });
        QLabel *missing = h->_paragraph(QStringLiteral("Не удалось прочитать каталог картинок. Переустановите игру, "
                                                       "чтобы вернуть файл с кроссвордами."), h->content, 14);
        missing->setObjectName(QStringLiteral("NonogramMissing"));
        return;
    }
    const QString open = QString::fromStdString(h->settings.value("nonogram_pack", json("")).is_string()
                                                    ? h->settings["nonogram_pack"].get<std::string>()
                                                    : std::string());
    // With no pack chosen the list is shown; the back button on a pack's page returns here by
    // clearing this setting.
    if (open.isEmpty())
        pack_list(h);
    else
        pack_page(h, open.toStdString());
}

void NonogramDetail::pack_list(Main *h)
{
    QPointer<Main> guard(h);
    h->_page_header(h->content, QStringLiteral("Японские кроссворды"), [guard] {
        if (guard)
            guard->_show_page(QStringLiteral("games"));
    });
    const json &cat = NonogramRules::catalog();
    // Read once and reused for the total and for each pack's count, so the figures on the page
    // agree with one another.
    const json all = statuses(h);
    // Only pictures the catalogue still holds are counted, so a changed
    // catalogue never shows more solved pictures than it has.
    int solved = 0;
    for (const json &p : cat["puzzles"])
        solved += status_of(all, p) == "solved";
    QLabel *total = h->_label(QStringLiteral("Открыто %1 из %2 картинок").arg(solved).arg(cat["puzzles"].size()), 14, true);
    total->setObjectName(QStringLiteral("NonogramTotal"));
    h->content->layout()->addWidget(total);
    h->_paragraph(QStringLiteral("Закрашивайте клетки по числам. Рисунок откроется после решения."), h->content, 13);

    auto *grid_box = new QWidget;
    auto *grid = new QGridLayout(grid_box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    int i = 0;
    for (const json &pk : cat["packs"]) {
        const std::string id = pk["id"].get<std::string>();
        const auto list = NonogramRules::puzzles(id);
        int done = 0;
        for (const json *p : list)
            done += status_of(all, *p) == "solved";
        // The panel may arrive with a layout of its own. A widget can hold just one, so the column
        // is nested in the existing layout or installed as the first. The cast relies on that
        // layout being a box layout.
        QWidget *card = h->_panel(nullptr, h->palette.surface);
        card->setObjectName(QStringLiteral("NonogramPack_%1").arg(QString::fromStdString(id)));
        auto *column = new QVBoxLayout;
        if (card->layout()) {
            static_cast<QBoxLayout *>(card->layout())->addLayout(column);
        } else {
            card->setLayout(column);
        }
        column->setSpacing(7);
        QLabel *name = h->_label(QString::fromStdString(pk.value("name", std::string())), 15, false, true);
        name->setWordWrap(true);
        column->addWidget(name);
        // The pack's first picture serves as its cover and is drawn revealed even if the player
        // has not solved it. The check also keeps front() off an empty list.
        if (!list.empty())
            column->addWidget(preview(*list.front(), true, pack_color(pk)));
        // The denominator is the pack's own count field, not the length of the list, so the two
        // need to be kept equal in the catalogue. A count that is not a number shows as 0.
        const json count = pk.value("count", json(0));
        column->addWidget(h->_label(QStringLiteral("%1 / %2 картинок").arg(done).arg(count.is_number() ? count.get<int>() : 0), 12, true));
        const QString pack_id = QString::fromStdString(id);
        QPushButton *openButton = h->_button(QStringLiteral("Открыть"), [guard, pack_id] {
            if (!guard)
                return;
            guard->settings["nonogram_pack"] = pack_id.toStdString();
            // The stored page belonged to whichever pack was open before, so it starts over. The
            // size filter is kept, and pack_page drops it if this pack has no such size.
            guard->settings["nonogram_page"] = 0;
            show_detail(guard);
        });
        openButton->setObjectName(QStringLiteral("NonogramOpen_%1").arg(pack_id));
        openButton->setMinimumHeight(36);
        openButton->setFixedHeight(36);
        column->addWidget(openButton);
        // Two cards to a row: the card with i = 3 lands in row 1, column 1.
        grid->addWidget(card, i / 2, i % 2);
        ++i;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    h->content->layout()->addWidget(grid_box);
}

void NonogramDetail::pack_page(Main *h, const std::string &pack_id)
{
    QPointer<Main> guard(h);
    const json &pk = NonogramRules::pack(pack_id);
    // The pictures are looked up by the id of the entry that was found, not by the argument, so
    // title and pictures come from the same pack.
    const std::string id = pk["id"].get<std::string>();
    h->_page_header(h->content, QString::fromStdString(pk.value("name", std::string())), [guard] {
        if (!guard)
            return;
        guard->settings["nonogram_pack"] = "";
        show_detail(guard);
    });
    h->_paragraph(QString::fromStdString(pk.value("description", std::string())), h->content, 13);
    const auto full = NonogramRules::puzzles(id);
    std::vector<int> codes;
    for (const json *p : full)
        if (std::find(codes.begin(), codes.end(), size_code(*p)) == codes.end())
            codes.push_back(size_code(*p));
    // Sizes are ordered by area, then by code for equal areas: 10 × 20 and 20 × 10 both cover 200
    // cells, and 10020 sorts before 20010. Without the second test their order would be
    // unspecified.
    std::sort(codes.begin(), codes.end(), [](int a, int b) {
        const int area_a = (a / 1000) * (a % 1000), area_b = (b / 1000) * (b % 1000);
        return area_a != area_b ? area_a < area_b : a < b;
    });
    int active = Preferences::intValue(h->settings, "nonogram_size_filter");
    // A filter saved while another pack was open may match nothing here. It is reset to all sizes
    // and saved, as the list would otherwise be empty.
    if (active != 0 && std::find(codes.begin(), codes.end(), active) == codes.end()) {
        active = 0;
        h->settings["nonogram_size_filter"] = 0;
        h->_save_settings();
    }
    QWidget *filter = h->_row(h->content, 8);
    filter->layout()->addWidget(h->_label(QStringLiteral("Размер поля"), 13, true));
    auto *sizes = new QComboBox;
    sizes->setObjectName(QStringLiteral("NonogramSizeFilter"));
    sizes->setMinimumSize(150, 38);
    sizes->addItem(QStringLiteral("Все размеры"), 0);
    for (int code : codes)
        sizes->addItem(QStringLiteral("%1 × %2").arg(code / 1000).arg(code % 1000), code);
    sizes->setCurrentIndex(std::max(0, sizes->findData(active)));
    sizes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated fires on the user's choice and not when code sets the index, so filling the box
    // cannot trigger another page build. A new filter changes the page count, so paging restarts
    // at 0.
    QObject::connect(sizes, &QComboBox::activated, sizes, [guard, sizes](int index) {
        if (!guard)
            return;
        guard->settings["nonogram_size_filter"] = sizes->itemData(index).toInt();
        guard->settings["nonogram_page"] = 0;
        show_detail(guard);
    });
    filter->layout()->addWidget(sizes);
    static_cast<QHBoxLayout *>(filter->layout())->setStretchFactor(sizes, 1);

    std::vector<std::pair<int, const json *>> listed;   // place in the full order, picture
    // The number is taken before filtering, so a picture keeps its place in the pack: the first
    // match may well be labelled 41.
    for (size_t i = 0; i < full.size(); ++i)
        if (active == 0 || size_code(*full[i]) == active)
            listed.push_back({int(i) + 1, full[i]});
    // Rounds up: 60 pictures give 119 / 60 = 1 page and 61 give 120 / 60 = 2. An empty list still
    // counts as one page, which keeps the clamp's bounds in order.
    const int pages = std::max(1, int((listed.size() + PAGE_SIZE - 1) / PAGE_SIZE));
    const int stored = Preferences::intValue(h->settings, "nonogram_page");
    const int page = std::clamp(stored, 0, pages - 1);
    // A stored page beyond the end is pulled back to the last one, 9 becoming 3 when there are
    // four pages, and the corrected value is saved.
    if (page != stored) {
        h->settings["nonogram_page"] = page;
        h->_save_settings();
    }
    if (pages > 1) {
        QWidget *pager = h->_row(h->content, 8);
        pager->setObjectName(QStringLiteral("NonogramPager"));
        auto turn = [guard](int to) {
            if (!guard)
                return;
            guard->settings["nonogram_page"] = to;
            show_detail(guard);
        };
        QPushButton *prev = h->_button(QStringLiteral("←"), [turn, page] { turn(page - 1); });
        QPushButton *next = h->_button(QStringLiteral("→"), [turn, page] { turn(page + 1); });
        prev->setObjectName(QStringLiteral("NonogramPrevPage"));
        next->setObjectName(QStringLiteral("NonogramNextPage"));
        for (QPushButton *b : {prev, next}) {
            b->setMinimumHeight(36);
            b->setFixedSize(42, 36);
        }
        // Turning does no range check of its own; the disabled buttons at both ends keep the
        // target within the pages.
        prev->setEnabled(page > 0);
        next->setEnabled(page < pages - 1);
        QLabel *label = h->_label(QStringLiteral("Страница %1 из %2 · %3 картинок").arg(page + 1).arg(pages).arg(listed.size()), 12, true);
        label->setObjectName(QStringLiteral("NonogramPageLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        pager->layout()->addWidget(prev);
        pager->layout()->addWidget(label);
        pager->layout()->addWidget(next);
    }

    const json all = statuses(h);
    const QColor ink = pack_color(pk);
    // The width is read once, while the page is built, so the number of columns does not follow a
    // later resize by itself.
    const int columns = h->content->width() < 600 ? 3 : 5;
    auto *grid_box = new QWidget;
    grid_box->setObjectName(QStringLiteral("NonogramPictures"));
    auto *grid = new QGridLayout(grid_box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const size_t first = size_t(page) * PAGE_SIZE;
    // Page 1 covers entries 60 to 119 of the filtered list; the first test stops a last page that
    // is not full.
    for (size_t k = first; k < listed.size() && k < first + PAGE_SIZE; ++k) {
        const json &p = *listed[k].second;
        const std::string status = status_of(all, p);
        const bool solved = status == "solved";
        BoxStyle look = h->_style(h->palette.surface, 12, solved ? ink : h->palette.line);
        look.margins = QMargins(8, 8, 8, 8);
        auto *card = new BoxWidget(look);
        card->setObjectName(QStringLiteral("NonogramCard"));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(look.margins);
        column->setSpacing(4);
        // Pads to two digits, so 7 is shown as 07 while 120 stays as it is.
        QLabel *number = h->_label(QStringLiteral("%1").arg(listed[k].first, 2, 10, QChar('0')), 14, false, true);
        number->setObjectName(QStringLiteral("NonogramNumber"));
        number->setAlignment(Qt::AlignCenter);
        column->addWidget(number);
        column->addWidget(preview(p, solved, ink));
        // Until the picture is solved its card shows the size in place of the name, which would
        // give the answer away.
        QLabel *name = h->_label(solved ? QString::fromStdString(p.value("name", std::string()))
                                        : QStringLiteral("%1 × %2").arg(NonogramRules::width(p)).arg(NonogramRules::height(p)),
                                 11, true);
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        name->setMinimumHeight(32);
        column->addWidget(name);
        const QString picture_id = QString::fromStdString(p["id"].get<std::string>());
        QPushButton *play = h->_button(solved ? QStringLiteral("Готово ✓") : status == "started" ? QStringLiteral("Продолжить")
                                                                                               : QStringLiteral("Начать"),
                                       [guard, picture_id] {
                                           if (!guard)
                                               return;
                                           // The id has to be set before the game starts, because
                                           // the entry's prepare step copies it into the game
                                           // screen.
                                           guard->nonogram_id = picture_id;
                                           guard->_start_game(QStringLiteral("solo"));
                                       });
        play->setObjectName(QStringLiteral("NonogramPlay_%1").arg(picture_id));
        play->setFont(Fonts::FONT(11));
        play->setMinimumHeight(36);
        play->setFixedHeight(36);
        column->addWidget(play);
        // Positions count from the start of the page: entry 64 on page 1 becomes 4, the fifth
        // place of the top row when there are five columns.
        const int at = int(k - first);
        grid->addWidget(card, at / columns, at % columns);
    }
    // Columns left empty get a stretch as well, so a page with one or two cards keeps them at
    // normal width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    h->content->layout()->addWidget(grid_box);
}
