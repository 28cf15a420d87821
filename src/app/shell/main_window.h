#pragma once

#include "app/ui/box_style.h"
#include "app/shell/command_line.h"
#include "app/shell/palette.h"
#include "foundation/preferences.h"
#include "tic/tic_round.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QGridLayout;
class FrameDriver;
class LocalStore;
class SystemTheme;
class StartupPrefetch;

// Service nodes of later subsystems. Each stays null until its own code plugs
// in, and every caller tests it first.
class AppUpdater;
class AuthClient;
class FriendsPage;
class EventsPage;
class TicExperience;
class NetworkClient;

// The root control of the window and the host of every page and game screen.
// Its definition is split by concern: main_startup, main_settings, ui_kit, navigation.
class Main : public QWidget {
    Q_OBJECT
public:
    explicit Main(QWidget *parent = nullptr);
    ~Main() override;

    // Runs start-up once with the program's own arguments (argv without the program name).
    void start(const QStringList &args);

    // --- service nodes (children of Main for its whole life) ---
    AppUpdater *updater = nullptr;
    AuthClient *auth = nullptr;
    FriendsPage *friends = nullptr;
    EventsPage *events = nullptr;
    TicExperience *tic = nullptr;
    NetworkClient *network = nullptr;
    // The same nodes as plain objects, so a rebuild can leave them in place.
    QList<QObject *> service_nodes;

    // --- host state shared with pages and screens ---
    QString current_page = QStringLiteral("account");
    QString selected_game = QStringLiteral("tic");
    QString game_mode = QStringLiteral("local");
    QString game_variant = QStringLiteral("classic");
    QString ai_difficulty = QStringLiteral("normal");
    QString sudoku_difficulty = QStringLiteral("normal");
    QString battleship_difficulty = QStringLiteral("normal");
    QString mines_difficulty = QStringLiteral("easy");
    int chess_time_control = 0;
    int nuts_mode = 0;
    int nuts_difficulty = 1;
    int nuts_bolts = 6;
    QString sudoku_resume_id, chess_resume_id, checkers_resume_id, nufets_resume_id, maze_resume_id,
        tower_resume_id, hockey_resume_id, battleship_resume_id, nuts_resume_id, merge_resume_id,
        number_resume_id, mines_resume_id, collection_resume_id;
    QString nonogram_id;
    nlohmann::json survival_resume_state = nlohmann::json::object();
    nlohmann::json nuf_snake_session = nlohmann::json::object();
    nlohmann::json nuf_flight_session = nlohmann::json::object();
    QString round_id;
    QPointer<QWidget> table_game;
    bool register_mode = false, reset_mode = false, settings_auth_return = false;
    QString room_visibility = QStringLiteral("public");
    QString invite_draft;
    bool touch_navigation = false;
    bool compact = false;
    bool focused = true;

    // --- preferences and theme ---
    Preferences::Dict settings;
    QString settings_path;
    Palette palette = Palette::dark();

    // --- the shell's nodes and caches ---
    QPointer<QWidget> content;
    QPointer<QWidget> navigation_panel;
    QPointer<QWidget> outer_margin;
    QPointer<QWidget> background;
    QMap<QString, QPointer<QPushButton>> nav_buttons;
    QPointer<QWidget> games_grid;
    // The catalogue's cards, kept hidden while another page is shown: the way back is
    // the most common switch, and building and polishing every card again is most of it.
    // `kept_games_key` says what they were built for (colours, pixel ratio).
    QPointer<QWidget> kept_games_grid;
    QString kept_games_key;
    // The cards of the kept catalogue still to be built: at start-up, those out of
    // sight come after the window's first frame.
    QStringList pending_cards;
    bool cards_after_first_frame = false;
    QPointer<QWidget> board_grid;
    QHash<QString, QPixmap> icon_cache;

    // --- run facts ---
    CommandLine options;
    bool preview = false;
    FrameDriver *frames = nullptr;
    SystemTheme *system_theme = nullptr;

    // Stores in the order they open: each game's entry names its own (catalogue.h).
    struct StoreSlot {
        const char *field;
        const char *file;
        std::unique_ptr<LocalStore> store;
    };
    std::vector<StoreSlot> stores;
    // The store entered under `field`, or nullptr while that game has none.
    LocalStore *store(const char *field) const;
    // The same, for the games that keep their rounds in a series store.
    class SeriesStore *series_store(const char *field) const;
    // The local achievements (main_achievements.cpp); game screens award through
    // unlock_achievement, which ignores a failed write.
    class AchievementStore *achievement_store() const;
    void unlock_achievement(const std::string &id, int amount = 1);

    // --- preferences (main_settings.cpp) ---
    void _load_settings();
    bool _save_settings();
    void _set_window_format(int value);
    void _confirm_reset();
    void _reset_settings();
    void _apply_theme();
    // The theme but for the window's font: the sheet, colours, frame rate and sound.
    // Reads no font, so start-up runs it while the fonts register.
    void _apply_theme_colours();
    bool dark_theme_chosen() const;

    // --- the settings pages (app/settings) ---
    void _settings();

    // --- start-up and shut-down (main_startup.cpp) ---
    void _route_after_restore(const QString &requested_page, bool checking_saved_session);
    void _capture_if_requested();
    void apply_frame_cap();
    void _focus_changed(bool has_focus);
    // Process exit code the capture asks for: 0 after a saved PNG, 1 after a failed save.
    int capture_exit_code = 0;

    // --- UI kit (ui_kit.cpp) ---
    BoxStyle _style(const QColor &colour, int radius = 10, const QColor &border = Qt::transparent) const;
    BoxStyle _button_style(const QColor &colour, const QColor &border = Qt::transparent) const;
    QLabel *_label(const QString &text, int size = 14, bool muted = false, bool bold = false) const;
    // The same text, font and ink on a label made elsewhere (a subclass of its own).
    void _label_look(QLabel *label, const QString &text, int size = 14, bool muted = false, bool bold = false) const;
    QLabel *_paragraph(const QString &text, QWidget *parent, int size = 14) const;
    QPushButton *_button(const QString &text, std::function<void()> action, bool primary = false) const;
    QWidget *_vbox(QWidget *parent, int gap = 12) const;
    QWidget *_row(QWidget *parent, int gap = 12) const;
    void _spacer(QWidget *parent) const;
    QWidget *_panel(QWidget *parent, const QColor &colour) const;
    void _heading(const QString &title, const QString &subtitle);
    QPixmap _icon(const QString &id, int pixels = 22);

    // --- dialogs (main_dialogs.cpp) ---
    // The app-wide one-button notice: storage failures, account results.
    void _auth_notice(const QString &message);
    // A game screen's notice that its progress could not be stored, titled with the game.
    void _save_notice(const QString &message);
    // Once at start-up: why progress cannot be saved, when a store could only be
    // opened read-only or not at all. Answers the text shown, empty when all is well.
    QString _storage_notice();

    // --- shell and pages (navigation.cpp) ---
    // Makes the window's layers, page frame and navigation bar, not yet shown: until
    // they are, nothing in them measures text.
    void _build_shell();
    void _show_shell();
    void _update_background();
    // Builds the page; then, unless told to leave it to the caller, shows and lays it out.
    void _show_page(const QString &id, bool lay_out_now = true);
    // Shows the page's parts and runs the layouts waiting to run, so that the next
    // frame draws the page as it stays.
    void _lay_out_page_now();
    // Styles every widget of the window that has not been yet.
    void _polish_now();
    void _refresh_labels();
    void _home();
    void _startup();
    void _responsive();
    bool _rebuild();
    void _system_theme_changed();

    // --- catalogue (catalogue_page.cpp) ---
    // A ready entry of the table whose game can be played in this build.
    bool game_ready(const QString &id) const;
    // Whether the game has a page of its own before play (the snake game has none).
    bool has_detail_page(const QString &id) const;
    void _games();
    void _create_games_grid();
    void _game_card(const struct GameEntry &entry);
    // How many cards the catalogue builds before the window's first frame: the rows
    // in sight, the last one cut by the window's edge; every card after start-up or
    // when no frame is to come (a hidden window, a capture).
    int _cards_at_once() const;
    // Builds the kept catalogue's cards still pending, after the others.
    void _finish_cards();
    // The first cards of the catalogue, which start-up prepares for.
    QStringList _first_cards() const;
    // The size of a card's picture in this window.
    QSize _card_art_size() const;
    // Covers of the cards in sight to draw at start-up, and what for.
    struct CoverOrder {
        QSize size;
        QColor accent, muted;
        qreal ratio = 1;
        QStringList kinds;
    };
    using Covers = std::vector<std::pair<QString, QImage>>;
    // Those that write text and may be drawn off the main thread: start-up has them
    // drawn while the shell and the page are built, once the fonts are registered, by
    // the thread that registered them and the worker below.
    CoverOrder _covers_beside() const;
    // Those that write no text, made while the fonts register by this thread and a
    // worker, each taking the next one not yet taken.
    struct CoverClaims {
        CoverOrder order;
        std::atomic<int> next{0};
    };
    CoverOrder _plain_covers() const;
    // This thread's share: one by one into the cache while `waiting` says there is time.
    void _covers_while(CoverClaims &claims, const std::function<bool()> &waiting);
    // A worker's: every one still untaken.
    static Covers _claim_covers(CoverClaims &claims);
    // Puts them where the cards look for their covers.
    static void _keep_covers(const CoverOrder &order, const Covers &pictures);
    void _choose_game(const struct GameEntry &entry);

    // --- detail pages and their kit (detail_kit.cpp, detail_pages.cpp) ---
    void _detail();
    void _page_header(QWidget *parent, const QString &title, std::function<void()> back);
    QWidget *_game_header(QWidget *parent, std::function<void()> back);
    QPushButton *_arrow_badge();
    QWidget *_section_heading(QWidget *parent);
    BoxStyle _sudoku_record_style(bool active = false) const;
    struct Metric {
        QString label;
        QString value;
    };
    // A named column of the detail page (saved games, statistics), appended to `content`.
    QWidget *_section(const QString &name);
    // The "Статистика" heading of a detail page with its "Сбросить" button, which asks
    // first and shows the page again once `reset_stats` has cleared the store.
    QPushButton *_stats_heading(QWidget *parent, const QString &reset_name, const QString &confirm_text,
                                std::function<bool(Main *)> reset_stats);
    QWidget *_sudoku_record_card(QWidget *parent, const QString &title, const QString &caption,
                                 const QList<Metric> &metrics, std::function<void()> open = {},
                                 std::function<void()> remove = {});
    // An `unavailable` card is shown disabled and faded with the badge "Скоро".
    void _mode_card(QWidget *parent, const QString &title, const QString &subtitle, const QString &icon,
                    const QString &mode, bool primary = false, bool unavailable = false);
    // The detail pages' segmented selector: one equal button per title, `current`
    // on the accent fill (none when out of range). A press calls `change` with its
    // index, then shows the page "detail" again.
    static void tabs(Main *h, QWidget *parent, const QStringList &titles, int current,
                     std::function<void(int)> change);
    // The window sheet's rules for the mode cards, tabs and segments of the detail pages.
    static QString detail_sheet_rules(const Palette &palette);
    void _difficulty_selector(QWidget *parent);
    // Detail builders of later games: id → static build(h).
    QHash<QString, std::function<void(Main *)>> detail_builders;

    // --- the sudoku, chess and draughts detail page (table_detail.cpp) ---
    void _extra_detail();
    QString _game_title() const;
    void _confirm_delete_sudoku(const QString &id);
    void _confirm_reset_sudoku_stats();
    void _checkers_rule_toggle(QWidget *parent, const QString &title, const QString &icon, const QString &key);
    // {mandatory_capture, kings} of the draughts preferences.
    nlohmann::json _checkers_options() const;
    // {time_seconds, increment_seconds} of the chosen chess time preset.
    nlohmann::json _chess_options() const;
    void _chess_clock_settings(QWidget *parent);

    // --- game hosting (game_hosting.cpp) ---
    void _start_game(const QString &mode = QStringLiteral("local"));
    void _play();
    void _confirm_leave_game(const QString &destination = QStringLiteral("games"));
    // The hosted screen as a game screen, or nullptr once it is gone.
    class GameScreen *hosted_screen() const;
    // Makers of the game screens built so far: id → a new screen (a QWidget that is a GameScreen).
    QHash<QString, std::function<QWidget *()>> screen_factories;
    // Fills `screen_factories` and `detail_builders` from the catalogue's entries
    // (each game declares its own; src/games/all_games.cpp lists them).
    void register_games();
    // Where a rebuild keeps the running game; false when its screen refused to save.
    bool _remember_for_rebuild();

    // --- tic-tac-toe on the window (tic_board.cpp) ---
    // The round's rules live in `tic_round`; its fields are read through it
    // (tic_round.board(), .move_order(), .position_counts(), .turn(),
    // .round_starter(), .outcome(), .scores(), .round_id()).
    TicRound tic_round;
    int hovered_cell = -1;
    QList<QPointer<QPushButton>> cells;
    QPointer<QLabel> status_label;
    void _reset_board();
    void _new_round();
    void _computer_move();
    void _hover_cell(int index, bool entered);
    void _move(int index);
    void _apply_move(int index);
    QString _position_key(const QString &side) const;
    void _update_board();
    void _confirm_reset_series();
    void _series_error();
    // The solo score panel: the recorded totals of the current variant and level.
    QMap<QString, int> recorded_scores() const;

    // --- online play (rooms_page.cpp, rooms_lobby.cpp, network_routing.cpp) ---
    void _online();
    nlohmann::json _network_game_options() const;
    void _network_changed();
    void _enter_network_game();
    void _sync_network_board();
    bool _opponent_present() const;
    bool _network_can_move() const;
    QString _network_status() const;
    void _leave_network_room();
    void _network_error(const QString &code);
    static QString network_error_text(const QString &code);
    // Where the network client connects; "" for its own default. Tests set it before
    // start, debug builds take "--network=".
    QString network_endpoint;
    // Starts the network client once the first page is on screen: `made` when start-up
    // made it ahead (its store opened beside the others), else a new one.
    void _start_network(NetworkClient *made = nullptr);

    // --- the account pages (src/app/account/) ---
    void _account();
    class QLineEdit *_auth_field(QWidget *parent, const QString &placeholder, bool password);
    // A small link-like button, not yet added anywhere; the settings pages use it too.
    QPushButton *_auth_link(const QString &text, std::function<void()> action, bool underline = true);
    void _yandex_consent();
    void _start_yandex();
    void _show_consent();
    // `repeat` and `consent` are null when the form has none; `action` is "login",
    // "register" or "reset".
    void _submit_auth(class QLineEdit *email, class QLineEdit *password, class QLineEdit *repeat,
                      class QCheckBox *consent, QPushButton *submit, const QString &action);
    void _code_dialog(const nlohmann::json &credentials, const QString &action, const QString &challenge_id);
    // Ends every account attempt: the page change on success, else the result's sentence.
    void _finish_login(const nlohmann::json &result);
    // The attempt's credentials, emptied the moment the attempt ends.
    nlohmann::json auth_credentials = nlohmann::json::object();
    // Opens an address in the system browser; tests put a recorder in its place.
    std::function<bool(const QString &url)> open_browser;
    bool _open_url(const QString &url);
    // The maker's legal document at `path` ("/legal/terms", "/legal/privacy").
    static QString legal_url(const QString &path);

    // Pages that later code adds: id → builder into `content`.
    QHash<QString, std::function<void()>> page_builders;

signals:
    // After every page switch, once the new page is built.
    void pageShown(const QString &id);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void open_stores();
    void close_stores();
    void apply_options();
    void mark_nav_buttons(const QString &id);
    // The navigation buttons' looks, for the window's sheet.
    QString nav_sheet_rules() const;
    void style_navigation_bar(bool transparent);
    void layout_layers();
    void add_to(QWidget *parent, QWidget *child) const;
    void leave_to(const QString &destination);
    void ask_before_leaving(const QString &destination, const QString &text);
    void build_tic_detail();
    // A row of equal tabs on a card panel, the current one on the accent fill.
    struct Segment {
        QString name;
        QString title;
        bool current;
        std::function<void()> action;
    };
    void segmented(QWidget *parent, const QString &row_name, const QList<Segment> &segments, int font_px);
    void build_tic_board();
    QString tic_status_text() const;
    // The id of the room the online play page shows, and whether it went away under it.
    QString online_room_held_;
    bool online_room_lost_ = false;
    // Online: the next-round buttons follow this seat's readiness and the link.
    void update_online_next_round(bool running);
    void _online_room_view(bool can_send);
    void _online_lobby_view(bool can_send);
    void _spacer_px(int px);
    void _rebuild_network_page();
    void _return_to_room_row();
    QPointer<QWidget> result_overlay_;
    QPointer<QLabel> result_label_;
    QPointer<QPushButton> result_button_;
    QMap<QString, QPointer<QLabel>> score_labels_;
    QPointer<QWidget> series_tools_;

    QPointer<QWidget> bg_rect_;
    QPointer<QWidget> shell_;
    QPointer<QScrollArea> scroll_;
    QStringList arguments_;
    // Pictures of the first frame, decoded beside start-up; dropped once it is shown.
    std::unique_ptr<StartupPrefetch> prefetch_;
    bool started_ = false;
    bool capturing_ = false;
    bool stores_closed_ = false;
};
