#include "app/shell/main_window.h"

#include "foundation/app_paths.h"
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art_images.h"
#include "app/catalogue/game_screen.h"
#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"
#include "foundation/local_store.h"
#include "foundation/process_memory.h"
#include "online/app_updater.h"
#include "app/events/events_page.h"
#include "app/friends/friends_page.h"
#include "online/auth_client.h"
#include "online/network_client.h"
#include "foundation/series_store.h"
#include "app/shell/startup_prefetch.h"
#include "app/settings/settings_ui.h"
#include "app/shell/scaled_window.h"
#include "app/shell/system_theme.h"
#include "app/shell/window_format.h"
#include "app/ui/shell_widgets.h"
#include "online/achievement_store.h"
#include "tic/tic_experience.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QImageWriter>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <future>
#include <iterator>

namespace {

#ifdef NUFAPLAY_DEBUG_BUILD
constexpr bool kDebugBuild = true;
#else
constexpr bool kDebugBuild = false;
#endif

// The achievements belong to no game: they open after the games' stores and close before them.
const char kAchievements[] = "achievement_store";

} // namespace

Main::Main(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("NuFaPlay"));
    setMinimumSize(360, 640);
    frames = new FrameDriver(this);
    system_theme = new SystemTheme(this);
    settings = Preferences::defaults();
    // Every store object exists from the start so each field is valid before start-up.
    for (const StoreSpec &row : game_stores(&StoreSpec::opens))
        stores.push_back({row.field, row.file, row.make ? row.make() : nullptr});
    stores.push_back({kAchievements, "achievements.sqlite3", make_store<AchievementStore>()});
    register_games();
    page_builders.insert(QStringLiteral("online"), [this] { _online(); });
    SettingsUI::register_pages(this);
    page_builders.insert(QStringLiteral("account"), [this] { _account(); });
    page_builders.insert(QStringLiteral("events"), [this] {
        if (events)
            events->build();
    });
    page_builders.insert(QStringLiteral("friends"), [this] {
        if (friends)
            friends->build();
    });
    // The friends count follows every page switch.
    connect(this, &Main::pageShown, this, [this] {
        if (friends)
            friends->badge();
    });
}

Main::~Main()
{
    // Everything goes while this is still a Main (filters and handlers hold it in
    // QPointers), and in an order in which nothing outlives what it uses. First the
    // page, its dialogs and whatever else a page left on the window: they subscribe
    // to the frame driver, ask the tic-tac-toe companion for its dialogs and write to
    // the stores. Freeing one may leave another behind (a dialog made while closing),
    // hence the rounds. The window is hidden before: a widget freed under the pointer
    // would otherwise hand a Leave to its neighbours while the page is half gone, and
    // what stops on hiding (spinners, cursors) stops while everything is in place.
    hide();
    const auto lasting = [this](QObject *o) { return o == frames || o == system_theme || service_nodes.contains(o); };
    for (int round = 0; round < 8; ++round) {
        QList<QPointer<QObject>> page;
        for (QObject *child : children())
            if (!lasting(child))
                page.append(child);
        if (page.isEmpty())
            break;
        for (const QPointer<QObject> &child : page)
            delete child.data();
    }
    close_stores();
    // Then the service nodes, the newest first: the network client uses the account
    // client, and every service may subscribe to the frame driver, which goes last.
    // Each field is emptied as its node goes, so a later destructor that tests it
    // finds nothing rather than a freed object.
    const auto free_node = [this](auto *&node) {
        if (node && children().contains(node))
            delete node;
        node = nullptr;
    };
    free_node(network);
    free_node(tic);
    free_node(events);
    free_node(friends);
    free_node(auth);
    free_node(updater);
    service_nodes.clear();
    free_node(system_theme);
    free_node(frames);
    QList<QPointer<QObject>> rest;
    for (QObject *child : children())
        rest.append(child);
    for (const QPointer<QObject> &child : rest)
        delete child.data();
}

LocalStore *Main::store(const char *field) const
{
    for (const StoreSlot &s : stores)
        if (qstrcmp(s.field, field) == 0)
            return s.store.get();
    return nullptr;
}

SeriesStore *Main::series_store(const char *field) const
{
    return dynamic_cast<SeriesStore *>(store(field));
}

void Main::start(const QStringList &args)
{
    if (started_)
        return;
    started_ = true;
    // The updater first: it outlives every rebuild, so a download goes on across pages.
    if (!updater)
        updater = new AppUpdater(this);
    updater->host = this;
    service_nodes.append(updater);
    QPointer<AppUpdater> updating(updater);
    frames->subscribe(updater, [updating](double) {
        if (updating)
            updating->frame();
    });
    // The navigation bar's icons and the catalogue's mode icons are drawn while the
    // fonts, preferences and stores load.
    prefetch_ = std::make_unique<StartupPrefetch>(
        AppPaths::asset("background-graphite-v1.png"), size(),
        std::vector<StartupPrefetch::IconRequest>{{"games", 28}, {"events", 28}, {"local", 28}, {"settings", 28},
                                                  {"user", 20}, {"local", 20}, {"network_players", 20}});
    // The image covers of the cards a window shows first decode meanwhile too.
    GameArtImages::prefetch(_first_cards());
    // The font database is thread-safe; registering loads the system's font
    // configuration, which takes a while, so it runs beside the preferences and stores.
    // The same thread then draws the covers in sight that write text, where their
    // scenes allow it, while the shell and the page are built: a thread of their own
    // would keep its stack and heap for the program's life. The worker drawing the
    // covers without text takes its share of them once done with its own.
    std::promise<void> registered;
    const std::shared_future<void> fonts = registered.get_future().share();
    CoverClaims text;
    std::promise<void> text_ordered;
    auto covers = std::async(std::launch::async, [&registered, &text, ordered = text_ordered.get_future()] {
        Fonts::register_fonts();
        registered.set_value();
        ordered.wait();
        return _claim_covers(text);
    });

    // A close request on the play page goes through the leave flow (closeEvent).
    QApplication::setQuitOnLastWindowClosed(false);

    // The account client, kept for the whole run (a test may have put one in place).
    if (!auth)
        auth = new AuthClient(this);
    service_nodes.append(auth);

    // The friends page node, kept for the whole run like the account client.
    friends = new FriendsPage(this);
    friends->host = this;
    service_nodes.append(friends);
    events = new EventsPage(this);
    events->host = this;
    service_nodes.append(events);

    // The command line and preview mode. "--game=" is judged in apply_options, once
    // every game's companion exists.
    options = CommandLine::parse(args, nullptr, kDebugBuild);
    arguments_ = args;
    preview = options.preview();
    settings_path = AppPaths::userFile(preview ? QStringLiteral("preview-preferences.cfg")
                                               : QStringLiteral("preferences.cfg"));

    // The tic-tac-toe companion, a service node that every rebuild keeps.
    tic = new TicExperience(this);
    tic->host = this;
    service_nodes.append(tic);

    _load_settings();
    // Nothing from here to the first page reads a store, so they open on a worker
    // thread meanwhile; every one is open (or has failed) before a page that reads them.
    // The network client's store opens there too: the client itself starts once the
    // first page is on screen, and opening its store was most of that. The same worker
    // first connects to the session bus, which the system's theme asks: connecting
    // waits for the bus's answers, and the main thread would wait with it.
    NetworkClient *client = network ? nullptr : new NetworkClient(this);
    const QString client_file = preview ? QStringLiteral(":memory:") : QString();
    auto stores_open = std::async(std::launch::async, [this, client, client_file] {
        SystemTheme::connect_ahead();
        open_stores();
        if (client)
            client->open_store(client_file);
    });

    // The stored window format on desktops, unless this is a test run.
    if (WindowFormat::desktop() && !options.test)
        WindowFormat::apply(this, Preferences::intValue(settings, "window_format"));

    apply_options();
    // Off screen there is no screen to fit the window to, and the capture is the only
    // look at the format: the window takes the format's own size.
    if (options.capture && !WindowFormat::displayed() && (options.window_format || !options.test))
        resize(WindowFormat::size_of(options.window_format ? *options.window_format
                                                           : Preferences::intValue(settings, "window_format")));

    // Follow the system's light or dark mode and the window's focus. The system is
    // asked once the page is made, when the bus is connected: its answer comes through
    // the event loop either way.
    connect(system_theme, &SystemTheme::changed, this, &Main::_system_theme_changed);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { _focus_changed(state == Qt::ApplicationActive); });

    _apply_theme_colours();
    // The catalogue's covers that write no text are made while the fonts register, on a
    // worker and on this thread once the page is made, so its first frame only copies
    // them. The catalogue comes first, or after the check of a stored session.
    const bool catalogue_first =
        current_page == QLatin1String("games") || (!preview && current_page == QLatin1String("account"));
    CoverClaims plain;
    std::future<Covers> plain_drawn;
    cards_after_first_frame = true;
    if (catalogue_first) {
        text.order = _covers_beside();
        plain.order = _plain_covers();
        plain_drawn = std::async(std::launch::async, [&plain, &text, fonts] {
            Covers drawn = _claim_covers(plain);
            fonts.wait();
            Covers more = _claim_covers(text);
            drawn.insert(drawn.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
            return drawn;
        });
    }
    // Answered in every case: the registering thread waits for it.
    text_ordered.set_value();

    // The first page. A test run shows the requested page itself (the account page
    // when none was asked for); a normal start checks the stored session first.
    const QString requested = current_page;
    const bool checking = !preview && requested == QLatin1String("account");
    const QString first_page = checking ? QStringLiteral("startup") : requested;
    // The program's face is also the application's. Under the window's style sheet a
    // widget with a sheet of its own takes the application's font, not its parent's,
    // and so did every widget before its first polish: text without a font of its own
    // came out in the system's default face and size, and measuring it loaded that
    // face too. The faces' names are known before they are registered.
    QApplication::setFont(Fonts::FONT(14));
    setFont(Fonts::FONT(14));
    // While the fonts register, the shell and a first page that reads no store are made
    // and styled: nothing measures text until they are shown and laid out, which waits
    // for the fonts. The catalogue's cards out of sight wait for the first frame.
    _build_shell();
    const bool made_ahead = first_page == QLatin1String("games") || first_page == QLatin1String("startup");
    if (made_ahead)
        _show_page(first_page, false);
    _polish_now();
    system_theme->start();
    if (catalogue_first)
        _covers_while(plain,
                      [&fonts] { return fonts.wait_for(std::chrono::seconds(0)) != std::future_status::ready; });
    cards_after_first_frame = false;
    fonts.get();
    _show_shell();

    // Every store is open (or has failed) before a page that reads them.
    stores_open.get();
    if (!made_ahead) {
        cards_after_first_frame = true;
        _show_page(first_page);
        cards_after_first_frame = false;
    }
    if (!preview)
        _storage_notice();
    // The window's first frame may be drawn before the page's widgets are shown and
    // laid out, which the layouts leave to the event loop: it would squeeze the whole
    // page into the window, every card of the catalogue in sight, each drawing its
    // cover. Shown and laid out now, the frame shows the page as it stays, and only
    // what is in sight is painted.
    _lay_out_page_now();

    // The network client, started once the first page is on screen; before the covers
    // are taken, which the workers may still be drawing.
    _start_network(client);

    _keep_covers(text.order, covers.get());
    // Both kinds, drawn for the same size and colours.
    if (plain_drawn.valid())
        _keep_covers(plain.order, plain_drawn.get());

    if (auto *cover = qobject_cast<CoverImage *>(background.data())) {
        const StartupPrefetch::Background picture = prefetch_->background();
        cover->set_picture(picture.picture, picture.covering);
    }
    prefetch_.reset();
    // The workers of start-up are done (the fonts, the stores, the covers, the
    // background): what they freed goes back before the first frame.
    ProcessMemory::give_back_freed();

    _capture_if_requested();

    // Outside preview mode, route once the account client knows the stored session.
    if (!preview) {
        QPointer<Main> self(this);
        // Routed a frame later even when the answer is at hand, so start-up has ended first.
        auth->restore([self, requested, checking] {
            if (self)
                QTimer::singleShot(0, self.data(), [self, requested, checking] {
                    if (self)
                        self->_route_after_restore(requested, checking);
                });
        });
    }
}

void Main::_start_network(NetworkClient *made)
{
    if (network)
        return;
    network = made ? made : new NetworkClient(this);
    service_nodes.append(network);
    network->auth = auth;
#ifdef NUFAPLAY_DEBUG_BUILD
    if (options.network)
        network_endpoint = *options.network;
#endif
    if (!network_endpoint.isEmpty())
        network->endpoint = network_endpoint;
    // One connection for each kind of signal, in the order the pages rely on.
    connect(network, &NetworkClient::changed, this, &Main::_network_changed);
    connect(network, &NetworkClient::changed, friends, &FriendsPage::progress);
    connect(network, &NetworkClient::social_changed, friends, &FriendsPage::changed);
    connect(network, &NetworkClient::social_result, friends, &FriendsPage::completed);
    connect(network, &NetworkClient::social_failed, friends, &FriendsPage::failure);
    connect(network, &NetworkClient::events_changed, this, [this] {
        if (current_page == QLatin1String("events"))
            _show_page(QStringLiteral("events"));
    });
    // A failed Room command ends the invitation flows before its dialog.
    connect(network, &NetworkClient::failed, friends, &FriendsPage::clear_flows);
    connect(network, &NetworkClient::failed, this, &Main::_network_error);
    // Only a suspended application counts as paused; losing focus does not.
    QPointer<NetworkClient> client(network);
    connect(qApp, &QGuiApplication::applicationStateChanged, network, [client](Qt::ApplicationState state) {
        if (client)
            client->set_suspended(state == Qt::ApplicationSuspended);
    });
    frames->subscribe(network, [client](double) {
        if (client)
            client->frame();
    });
    network->initialize(preview ? QStringLiteral(":memory:") : QString());
    if (current_page == QLatin1String("online"))
        network->start();
}

void Main::apply_options()
{
    if (options.window_format) {
        settings["window_format"] = *options.window_format;
        WindowFormat::apply(this, *options.window_format);
    }
    if (options.page)
        current_page = *options.page;
    // Only a game that can be played here, or the survival game hidden from the catalogue.
    const auto selectable = [this](const QString &id) { return id == QLatin1String("survival") || game_ready(id); };
    options.game = CommandLine::parse(arguments_, selectable, kDebugBuild).game;
    if (options.game)
        selected_game = *options.game;
    if (options.theme)
        settings["theme"] = *options.theme;
}

void Main::_route_after_restore(const QString &requested_page, bool checking_saved_session)
{
    if (checking_saved_session) {
        // Signed in → the catalogue, signed out → the account page.
        const bool to_account = !(auth && auth->signed_in());
        _show_page(to_account ? QStringLiteral("account") : QStringLiteral("games"));
        return;
    }
    // Only while that page is still on screen: a game started meanwhile must not be
    // torn down without being saved.
    if ((requested_page == QLatin1String("friends") || requested_page == QLatin1String("events")) &&
        current_page == requested_page)
        _show_page(requested_page);
}

void Main::_capture_if_requested()
{
    if (!options.capture)
        return;
    const QString path = *options.capture;
    // Frames are drawn continuously until the picture is taken.
    capturing_ = true;
    frames->setContinuous(true);
    QPointer<Main> self(this);
    const qint64 start_frame = frames->frames();
    // Two frames, then 0.3 s, then one more drawn frame, then the picture.
    auto shoot = [self, path] {
        if (!self)
            return;
        self->repaint();
        // A scaled tablet is captured as it is shown: the view, not the page beneath.
        QWidget *shown = ScaledWindow::of(self);
        const QImage image = (shown ? shown : static_cast<QWidget *>(self.data()))->grab().toImage();
        QImageWriter writer(path, "png");
        if (image.isNull() || !writer.write(image)) {
            const QString why = image.isNull() ? QStringLiteral("the window has no image") : writer.errorString();
            std::fprintf(stderr, "nufaplay: cannot save the capture to %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                         qPrintable(why));
            self->capture_exit_code = 1;
        }
        QCoreApplication::exit(self->capture_exit_code);
    };
    auto *conn = new QMetaObject::Connection;
    *conn = connect(frames, &FrameDriver::frame, this, [self, conn, start_frame, shoot](double) {
        if (!self || self->frames->frames() - start_frame < 2)
            return;
        // The picture shows the screen as it is once its pictures are in.
        if (GameScreen *screen = self->hosted_screen(); screen && screen->loading())
            return;
        QObject::disconnect(*conn);
        delete conn;
        QTimer::singleShot(300, self, [self, shoot] {
            if (!self)
                return;
            self->update();
            QTimer::singleShot(0, self, shoot);
        });
    });
}

void Main::_focus_changed(bool has_focus)
{
    focused = has_focus;
    apply_frame_cap();
}

void Main::apply_frame_cap()
{
    frames->setCap(focused ? Preferences::intValue(settings, "fps") : 10);
}

void Main::open_stores()
{
    const auto open_one = [this](StoreSlot &slot) {
        if (!slot.store)
            return;
        const QString path = preview ? QStringLiteral(":memory:") : AppPaths::userFile(QString::fromUtf8(slot.file));
        // A store that fails stays closed and answers empty; start-up goes on.
        slot.store->open(path.toStdString());
    };
    // Every store has a file and a connection of its own, and opening one is mostly
    // its schema and checks, so they open side by side: one thread would still be
    // at it when the first page is ready. Each store is opened by one thread.
    constexpr size_t kThreads = 3;
    const auto open_every = [this, &open_one](size_t first) {
        // Opening a store allocates many small blocks.
        ProcessMemory::grow_thread_heap(1536 * 1024);
        for (size_t i = first; i < stores.size(); i += kThreads)
            open_one(stores[i]);
    };
    std::vector<std::future<void>> others;
    for (size_t first = 1; first < kThreads; ++first)
        others.push_back(std::async(std::launch::async, open_every, first));
    open_every(0);
    for (std::future<void> &other : others)
        other.get();
}

void Main::close_stores()
{
    if (stores_closed_)
        return;
    stores_closed_ = true;
    if (LocalStore *s = store(kAchievements))
        s->close();
    for (const StoreSpec &row : game_stores(&StoreSpec::closes))
        if (LocalStore *s = store(row.field))
            s->close();
}
