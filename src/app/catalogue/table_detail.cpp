/*
 * Builds the detail page that sudoku, chess and draughts share, with selected_game deciding which
 * sections appear. Choices in the clock and rule controls are saved at once, and _chess_options
 * and _checkers_options turn the current values into json whenever they are called. The sudoku
 * part reads unfinished games and statistics from the store on each build, so after a confirmed
 * deletion or reset the page is simply shown again. A saved game is resumed by putting its id into
 * sudoku_resume_id before _start_game is called. The clock panel is also used by the lobby of the
 * rooms page.
 */
#include "app/shell/main_window.h"

#include "app/catalogue/catalogue.h"
#include "app/shell/fonts.h"
#include "app/ui/modal.h"
#include "app/ui/box_style.h"
#include "app/ui/shell_widgets.h"
#include "app/catalogue/table_detail_widgets.h"
#include "app/ui/screen_toolkit.h"
#include "table/chess_pieces.h"
#include "table/sudoku_store.h"
#include "tic/tic_experience.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QPushButton>

using nlohmann::json;

namespace {

// One choice of the chess clock: the time per player and the seconds added by the increment. Zero
// seconds stands for a game without a limit.
struct TimePreset {
    const char *title;
    int seconds;
    int increment;
};

// chess_time_control, also kept in the settings, is an index into this table. Changing the order
// would give saved choices another meaning, and a new row also needs the bound 4 raised in
// _chess_options and _chess_clock_settings.
const TimePreset kTimePresets[] = {
    {"Без ограничения", 0, 0}, {"3 минуты", 180, 0}, {"5 минут", 300, 0},
    {"10 минут", 600, 0},      {"15 мин + 10 сек", 900, 10},
};

// An unknown or empty level gets the name of the game as its title, so a saved game without a
// difficulty still has a readable card.
QString sudoku_level_title(const std::string &level)
{
    if (level == "easy")
        return QStringLiteral("Лёгкое");
    if (level == "normal")
        return QStringLiteral("Нормальное");
    if (level == "hard")
        return QStringLiteral("Сложное");
    return QStringLiteral("Судоку");
}

// Gives null when the window has no store by that name or it is of another type; the callers test
// for that.
SudokuStore *sudoku_store_of(const Main *h)
{
    return dynamic_cast<SudokuStore *>(h->store("sudoku_store"));
}

// Counts the cells holding a non-zero integer; 35 of them show as "35/81" on the card. A missing
// or malformed state or board gives 0. The game itself must be a json object, since value() throws
// on other types.
int filled(const json &game)
{
    const json state = game.value("state", json::object());
    // The type is tested first because value() would throw on a state that is not an object.
    const json board = state.is_object() ? state.value("board", json()) : json();
    int n = 0;
    if (board.is_array())
        for (const json &v : board)
            n += v.is_number_integer() && v.get<long long>() != 0;
    return n;
}

} // namespace

// A selected game that is not in the catalogue is titled as tic-tac-toe.
QString Main::_game_title() const
{
    if (const GameEntry *entry = find_game(selected_game))
        return entry->title;
    return QStringLiteral("Крестики-нолики");
}

// Reads the settings at the time of the call, under the same keys that the toggles of
// _extra_detail write.
json Main::_checkers_options() const
{
    return {{"mandatory_capture", Preferences::boolValue(settings, "checkers_mandatory_capture")},
            {"kings", Preferences::boolValue(settings, "checkers_kings")}};
}

// The clamp keeps a damaged saved index inside the table: 7 becomes 4, which gives 900 seconds
// with an increment of 10, and -1 becomes 0, a game without a limit.
json Main::_chess_options() const
{
    const TimePreset &p = kTimePresets[std::clamp(chess_time_control, 0, 4)];
    return {{"time_seconds", p.seconds}, {"increment_seconds", p.increment}};
}

// Builds the page from top to bottom into content. Chess and draughts leave at the return after
// their mode cards; everything below it is for sudoku alone.
void Main::_extra_detail()
{
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        layout->setSpacing(12);
    QPointer<Main> self(this);
    _page_header(content, _game_title(), [self] {
        if (self)
            self->_show_page(QStringLiteral("games"));
    });
    _difficulty_selector(content);
    // Only sudoku and chess are recognised by name. Any other game that gets here is handled as
    // draughts.
    const bool sudoku = selected_game == QLatin1String("sudoku");
    const bool chess = selected_game == QLatin1String("chess");
    // The board's pieces (a draughts board shows kings for the colour choice)
    // are rasterised while the player looks at this page.
    if (!sudoku)
        ChessPieces::prepare_ahead();
    if (chess) {
        _chess_clock_settings(content);
    } else if (!sudoku) {
        QWidget *rules = _vbox(content, 8);
        rules->setObjectName(QStringLiteral("CheckersRules"));
        _checkers_rule_toggle(rules, QStringLiteral("Бить обязательно"), QStringLiteral("capture"),
                              QStringLiteral("checkers_mandatory_capture"));
        _checkers_rule_toggle(rules, QStringLiteral("Дамки"), QStringLiteral("crown"), QStringLiteral("checkers_kings"));
    }

    QWidget *modes = _vbox(content, 6);
    modes->setObjectName(QStringLiteral("ModeCards"));
    if (sudoku) {
        // Forgets a game chosen earlier for resuming, so that the new game card does not carry its
        // id into _start_game. The saved cards set the id again when clicked.
        sudoku_resume_id.clear();
        _mode_card(modes, QStringLiteral("Новая игра"), QStringLiteral("Одиночная игра"), QStringLiteral("user"),
                   QStringLiteral("solo"), true);
        _mode_card(modes, QStringLiteral("Вместе по сети"), QStringLiteral("Одно поле — решайте одновременно"),
                   QStringLiteral("network_players"), QStringLiteral("online"));
    } else {
        _mode_card(modes, QStringLiteral("Против компьютера"),
                   chess ? QStringLiteral("Arasan · без интернета") : QStringLiteral("Русские шашки"),
                   QStringLiteral("user"), QStringLiteral("solo"), true);
        _mode_card(modes, QStringLiteral("На одном устройстве"), QStringLiteral("Два игрока"), QStringLiteral("local"),
                   QStringLiteral("local"));
        _mode_card(modes, QStringLiteral("По сети"), QStringLiteral("Открытые и приватные комнаты"),
                   QStringLiteral("network_players"), QStringLiteral("online"));
        // The same helper that serves the tic-tac-toe page, here told which game's saved games and
        // statistics to show.
        if (tic)
            tic->show_saved_and_stats(content, selected_game);
        return;
    }

    SudokuStore *store = sudoku_store_of(this);
    // Without a store the list is empty and the section is left out.
    const json saved = store ? store->saved_games() : json::array();
    // The shared online sudoku room gets its card here once the network client exists.
    if (saved.is_array() && !saved.empty()) {
        QWidget *list = _vbox(content, 8);
        list->setObjectName(QStringLiteral("SavedSudokuGames"));
        list->layout()->addWidget(_label(QStringLiteral("Незавершённые игры"), 16, false, true));
        for (const json &game : saved) {
            // The id is what resuming and deleting work with, so an entry without a string id gets
            // no card.
            const json id_value = game.value("id", json());
            if (!id_value.is_string())
                continue;
            const QString id = QString::fromStdString(id_value.get<std::string>());
            // A missing or non-string difficulty becomes an empty text, which the title and the
            // resume handler below both allow for.
            const std::string level = game.value("difficulty", json()).is_string() ? game["difficulty"].get<std::string>() : "";
            // A time that is not an integer is shown as zero instead of making get() throw.
            const json ms = game.value("elapsed_ms", json(0));
            const QList<Metric> metrics{
                {QStringLiteral("Заполнено"), QStringLiteral("%1/81").arg(filled(game))},
                {QStringLiteral("Время"), ScreenToolkit::format_time(ms.is_number_integer() ? ms.get<long long>() : 0)}};
            const QString level_key = QString::fromStdString(level);
            // The first handler resumes the game, the second asks before deleting it. Both capture
            // the id by value, because the saved list is gone once the page is built.
            _sudoku_record_card(
                list, sudoku_level_title(level), QStringLiteral("Сложность"), metrics,
                [self, id, level_key] {
                    if (!self)
                        return;
                    // A game without a difficulty leaves the player's current choice alone.
                    if (!level_key.isEmpty())
                        self->sudoku_difficulty = level_key;
                    // Must be set before _start_game, which is given only the mode and not the id.
                    self->sudoku_resume_id = id;
                    self->_start_game(QStringLiteral("solo"));
                },
                [self, id] {
                    if (self)
                        self->_confirm_delete_sudoku(id);
                });
        }
    }

    // Levels with at least one solved game are gathered first, so that the heading and its reset
    // button appear only when there is something to show or reset.
    QList<std::pair<std::string, json>> solved_levels;
    for (const char *level : {"easy", "normal", "hard"}) {
        // Without a store the empty object reads as a count of 0, and the level is skipped like
        // one never solved.
        const json stats = store ? store->stats(level) : json::object();
        if (stats.value("count", 0) > 0)
            solved_levels.append({level, stats});
    }
    if (solved_levels.isEmpty())
        return;
    QWidget *block = _vbox(content, 8);
    block->setObjectName(QStringLiteral("SudokuStatistics"));
    QWidget *heading = _section_heading(block);
    QWidget *row = _row(heading, 8);
    QLabel *title = _label(QStringLiteral("Собрано"), 16, false, true);
    row->layout()->addWidget(title);
    // The cast relies on _row giving its widget a horizontal layout. The stretch lets the title
    // take the free width and pushes the reset button to the right edge.
    static_cast<QHBoxLayout *>(row->layout())->setStretchFactor(title, 1);
    row->layout()->addWidget(table_detail_reset_button(this, [self] {
        if (self)
            self->_confirm_reset_sudoku_stats();
    }));
    for (const auto &[level, stats] : solved_levels) {
        // No handlers are passed, unlike for the saved games. The 0LL defaults matter: value()
        // returns the type of its default, so a plain 0 would read the milliseconds as int.
        QWidget *card = _sudoku_record_card(
            block, sudoku_level_title(level), QStringLiteral("Сложность"),
            {{QStringLiteral("Кол-во"), QString::number(stats.value("count", 0))},
             {QStringLiteral("Среднее"), ScreenToolkit::format_time(stats.value("average_ms", 0LL))},
             {QStringLiteral("Лучшее"), ScreenToolkit::format_time(stats.value("best_ms", 0LL))}});
        card->setObjectName(QStringLiteral("Stats_") + QString::fromStdString(level));
    }
}

// Asks first and deletes only on confirmation. While a dialog of this name is open, a further call
// does nothing.
void Main::_confirm_delete_sudoku(const QString &id)
{
    if (Modal::find(this, QStringLiteral("DeleteSudokuDialog")))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("DeleteSudokuDialog"));
    dialog->title = QStringLiteral("Удалить игру?");
    dialog->dialog_text = QStringLiteral("Прогресс этой незавершённой игры будет удалён.");
    dialog->set_ok_button_text(QStringLiteral("Удалить"));
    QPointer<Main> self(this);
    // The dialog is released before any early return, so each path through the handler frees it.
    // deleteLater is needed because the dialog is still emitting the signal at this point.
    connect(dialog, &Modal::confirmed, this, [self, dialog, id] {
        dialog->deleteLater();
        if (!self)
            return;
        SudokuStore *store = sudoku_store_of(self);
        // Success rebuilds the page, which drops the card. A missing store is reported like a
        // failed deletion, and the page stays as it is.
        if (store && store->delete_game(id.toStdString()))
            self->_show_page(QStringLiteral("detail"));
        else
            self->_auth_notice(QStringLiteral("Не удалось удалить игру. Попробуйте ещё раз."));
    });
    connect(dialog, &Modal::canceled, dialog, &QObject::deleteLater);
    dialog->popup_centered();
}

// Follows the same steps as _confirm_delete_sudoku under a dialog name of its own. The reset takes
// no level: one call covers all difficulties.
void Main::_confirm_reset_sudoku_stats()
{
    if (Modal::find(this, QStringLiteral("ResetSudokuStatsDialog")))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("ResetSudokuStatsDialog"));
    dialog->title = QStringLiteral("Сбросить статистику?");
    dialog->dialog_text = QStringLiteral("Количество собранных судоку, среднее и лучшее время обнулятся для всех "
                                         "сложностей. Незавершённые игры сохранятся.");
    dialog->set_ok_button_text(QStringLiteral("Сбросить"));
    QPointer<Main> self(this);
    connect(dialog, &Modal::confirmed, this, [self, dialog] {
        dialog->deleteLater();
        if (!self)
            return;
        SudokuStore *store = sudoku_store_of(self);
        // The rebuild reads the counts again, and with all of them at 0 the statistics block is no
        // longer created.
        if (store && store->reset_stats())
            self->_show_page(QStringLiteral("detail"));
        else
            self->_auth_notice(QStringLiteral("Не удалось сбросить статистику. Попробуйте ещё раз."));
    });
    connect(dialog, &Modal::canceled, dialog, &QObject::deleteLater);
    dialog->popup_centered();
}

// Takes the parent as an argument and reads its state from the window, so the detail page and the
// lobby show the same control with the same saved choice.
void Main::_chess_clock_settings(QWidget *parent)
{
    QWidget *panel = _panel(parent, palette.card);
    panel->setObjectName(QStringLiteral("ChessTimePanel"));
    QWidget *row = _row(panel, 8);
    QLabel *label = _label(QStringLiteral("Время на игрока"), 14);
    row->layout()->addWidget(label);
    static_cast<QHBoxLayout *>(row->layout())->setStretchFactor(label, 1);
    QComboBox *choice = table_detail_drop_down(palette.muted);
    choice->setObjectName(QStringLiteral("ChessTimeControl"));
    choice->setFixedHeight(40);
    choice->setFont(Fonts::FONT(14));
    choice->setMinimumWidth(170);
    choice->setCursor(Qt::PointingHandCursor);
    // Its list has the look of the program's other pop-up menus: the surface colour in a
    // line border, rows of a comfortable height, the hovered one in the selected colour.
    choice->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                         " padding: 0 10px; combobox-popup: 0; }"
                                         "QComboBox:focus, QComboBox:hover { border: 1px solid %4; }"
                                         "QComboBox::drop-down { border: none; width: 26px; }"
                                         "QComboBox QFrame { background: transparent; border: none; }"
                                         "QComboBox QAbstractItemView { background: %1; color: %2;"
                                         " border: 1px solid %3; border-radius: 8px;"
                                         " padding: 4px; outline: 0; selection-background-color: %5;"
                                         " selection-color: %2; }"
                                         "QComboBox QAbstractItemView::item { min-height: 36px; padding: 0 10px;"
                                         " border-radius: 4px; }"
                                         "QComboBox QAbstractItemView::item:hover,"
                                         " QComboBox QAbstractItemView::item:selected { background: %5; color: %2; }")
                              .arg(cssColor(palette.surface), cssColor(palette.text), cssColor(palette.line),
                                   cssColor(palette.accent), cssColor(palette.selected)));
    // Item rules of the sheet reach only rows drawn by a styled delegate.
    choice->setItemDelegate(new QStyledItemDelegate(choice));
    // The list's window shows its rounded corners, not a square around them.
    if (QWidget *popup = choice->view()->window(); popup && popup != window()) {
        // The test above keeps these changes off the main window. They are made before the list is
        // first opened, since changing the flags of a visible window hides it.
        popup->setWindowFlag(Qt::FramelessWindowHint);
        popup->setWindowFlag(Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    }
    for (const TimePreset &p : kTimePresets)
        choice->addItem(QString::fromUtf8(p.title));
    // Clamped like in _chess_options, so the row shown is the one the game will use.
    choice->setCurrentIndex(std::clamp(chess_time_control, 0, 4));
    QPointer<Main> self(this);
    // activated is emitted only when the user picks a row, so filling the list and setting the
    // index above save nothing.
    connect(choice, &QComboBox::activated, this, [self](int index) {
        if (!self || index < 0 || index > 4)
            return;
        // Both copies are written: _chess_options reads the member, while the settings keep the
        // choice for later.
        self->chess_time_control = index;
        self->settings["chess_time_control"] = index;
        self->_save_settings();
    });
    row->layout()->addWidget(choice);
}

// The key is both the settings key and the object name of the toggle. _checkers_options reads the
// same key, so a rename has to be made there too.
void Main::_checkers_rule_toggle(QWidget *parent, const QString &title, const QString &icon, const QString &key)
{
    QPushButton *toggle = table_detail_rule_toggle(this, title, icon, Preferences::boolValue(settings, key.toStdString()));
    toggle->setObjectName(key);
    QPointer<Main> self(this);
    const std::string name = key.toStdString();
    // Connected after the toggle has received its starting state, so building the page does not
    // write the settings.
    connect(toggle, &QPushButton::toggled, this, [self, name](bool on) {
        if (!self)
            return;
        self->settings[name] = on;
        self->_save_settings();
    });
    add_to(parent, toggle);
}
