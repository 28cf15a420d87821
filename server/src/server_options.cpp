/*
 * Turns the command line into a ServerOptions, or into one message saying why it cannot. parse()
 * walks the arguments once, passing values with a fixed form to the small parsers above it, then
 * checks the rules that span several options and fills in the data folder. Because those checks
 * wait for the end of the loop, the options may come in any order. A failure discards the
 * half-filled result, so the helpers may write to it before they know that the value is good.
 */
#include "server_options.h"

#include <algorithm>

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Reads HOST:PORT, splitting at the last colon because an IPv6 address has colons of its own:
// [::1]:8443 gives the host ::1 and the port 8443. The host must be a literal address, so
// localhost:8443 fails.
bool parse_listen(const QString &value, ServerOptions &o)
{
    const qsizetype colon = value.lastIndexOf(u':');
    // Refuses both a value without a colon and one with nothing before it, such as :8443.
    if (colon <= 0)
        return false;
    QString host = value.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = value.mid(colon + 1).toUInt(&ok);
    // Port 0 passes and lets the system choose one; 65536 would wrap to 0 in a quint16, so the
    // range is checked before the cast.
    if (!ok || port > 65535 || !o.host.setAddress(host))
        return false;
    o.port = quint16(port);
    return true;
}

// Zero is refused: for the hash costs it is the value that PasswordHasher takes as "use the
// default". The room limit does not come through here, since 0 is a real setting there.
bool parse_count(const QString &value, unsigned long long &into)
{
    bool ok = false;
    into = value.toULongLong(&ok);
    return ok && into > 0;
}

// Accepts 1 to `most`. The comparison is made in the wide type before narrowing; 4294967297 cast
// to a 32-bit int first would pass as 1.
bool parse_bounded(const QString &value, int most, int &into)
{
    unsigned long long n = 0;
    if (!parse_count(value, n) || n > (unsigned long long)most)
        return false;
    into = int(n);
    return true;
}

// An endpoint the server calls with secrets: HTTPS, or plain HTTP to this machine.
bool acceptable_endpoint(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

} // namespace

// `error` must not be null; it is written only on failure. An option given twice keeps its last
// value, except --tournament, which adds one each time.
std::optional<ServerOptions> ServerOptions::parse(const QStringList &arguments, QString *error)
{
    ServerOptions o;
    const auto fail = [error](const QString &why) {
        *error = why;
        return std::optional<ServerOptions>();
    };
    for (const QString &arg : arguments) {
        // Only the first equals sign splits, so a value may hold more of them, as a URL with a
        // query or a mail command does. A flag written with a value, --test-interface=1, ends as
        // an unknown option.
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        const QString value = eq < 0 ? QString() : arg.mid(eq + 1);
        bool ok = true;
        if (name == QLatin1String("--listen"))
            ok = parse_listen(value, o);
        else if (name == QLatin1String("--data"))
            o.data_dir = value;
        else if (name == QLatin1String("--updates"))
            o.updates_dir = value;
        else if (name == QLatin1String("--cert"))
            o.cert_file = value;
        else if (name == QLatin1String("--key"))
            o.key_file = value;
        else if (name == QLatin1String("--mail-command"))
            o.mail_command = value;
        else if (name == QLatin1String("--mail-from"))
            o.mail_from = value;
        else if (name == QLatin1String("--test-interface") && eq < 0)
            o.test_interface = true;
        else if (name == QLatin1String("--tournament")) {
            QString why;
            const std::optional<Tournament> t = Tournament::parse(value, &why);
            // The tournament parser's own reason is passed on, as it says more than the general
            // "bad value" message.
            if (!t)
                return fail(why);
            o.tournaments.push_back(*t);
        } else if (name == QLatin1String("--request-timeout"))
            ok = parse_bounded(value, 3600, o.request_timeout);
        else if (name == QLatin1String("--hello-timeout"))
            ok = parse_bounded(value, 3600, o.hello_timeout);
        else if (name == QLatin1String("--download-stall-timeout"))
            ok = parse_bounded(value, 3600, o.download_stall_timeout);
        else if (name == QLatin1String("--connections-per-peer"))
            ok = parse_bounded(value, 100000, o.connections_per_peer);
        else if (name == QLatin1String("--room-creates-per-minute"))
            o.room_creates_per_minute = int(std::min(value.toUInt(&ok), 1000000u));
        else if (name == QLatin1String("--argon2-ops"))
            ok = parse_count(value, o.argon2_ops);
        else if (name == QLatin1String("--argon2-memory-kib"))
            ok = parse_count(value, o.argon2_memory_kib);
        else if (name == QLatin1String("--yandex-client-id"))
            o.yandex_client_id = value;
        else if (name == QLatin1String("--yandex-secret-file"))
            o.yandex_secret_file = value;
        else if (name == QLatin1String("--yandex-authorize-url"))
            ok = acceptable_endpoint(o.yandex_authorize_url = value);
        else if (name == QLatin1String("--yandex-token-url"))
            ok = acceptable_endpoint(o.yandex_token_url = value);
        else if (name == QLatin1String("--yandex-info-url"))
            ok = acceptable_endpoint(o.yandex_info_url = value);
        else
            return fail(QStringLiteral("unknown option %1").arg(arg));
        // The second half catches an option with nothing after its equals sign, such as --data=,
        // which the plain text options would otherwise accept.
        if (!ok || (value.isEmpty() && eq >= 0))
            return fail(QStringLiteral("bad value in %1").arg(arg));
    }
    // True when exactly one of the two is given.
    if (o.cert_file.isEmpty() != o.key_file.isEmpty())
        return fail(QStringLiteral("--cert and --key go together"));
    // Without TLS only this machine may connect: tokens and passwords never cross a network in clear.
    if (!o.tls() && !o.host.isLoopback())
        return fail(QStringLiteral("plain HTTP listens on a loopback address only; give --cert and --key"));
    // The standard folder depends on the application's name, so main() sets the name before it
    // calls parse().
    if (o.data_dir.isEmpty())
        o.data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (o.data_dir.isEmpty())
        return fail(QStringLiteral("no data folder; give --data"));
    return o;
}

// main() prints this for --help and after a parse error, adding no newline of its own, so the text
// must end with one. The defaults in parentheses are plain text: changing a default means changing
// it here too.
QString ServerOptions::usage()
{
    return QStringLiteral(
        "usage: nufaplay-server [options]\n"
        "  --listen=HOST:PORT          address to listen on (127.0.0.1:0, an ephemeral port)\n"
        "  --data=DIR                  folder of the database\n"
        "  --updates=DIR               serve DIR/windows.json at /updates/windows.json and DIR/downloads/NAME at /downloads/NAME\n"
        "  --cert=FILE --key=FILE      PEM certificate and key: serve HTTPS (required off loopback)\n"
        "  --mail-command=CMD          sendmail-style program: recipient as last argument, message on stdin\n"
        "  --mail-from=ADDRESS         sender of the code letters\n"
        "  --test-interface            read sent codes and move the clock at /test/ (loopback peers only)\n"
        "  --tournament=JSON           announce a tournament (again with the same id: update it), e.g.\n"
        "                              {\"id\":\"chess-day\",\"game\":\"chess\",\"title\":\"День шахмат\",\"description\":\"...\",\n"
        "                               \"startsAt\":\"2027-01-09T09:00:00Z\",\"endsAt\":\"2027-01-09T21:00:00Z\"}\n"
        "                              finished online rounds of that game between the two times score 2 a win, 1 a draw\n"
        "  --request-timeout=S         close an HTTP request not complete S seconds after its connection or the last answer (10)\n"
        "  --hello-timeout=S           close a game socket that sends no hello within S seconds (10)\n"
        "  --download-stall-timeout=S  close a download the client takes nothing of for S seconds (30)\n"
        "  --connections-per-peer=N    connections one peer address may hold at once (64)\n"
        "  --room-creates-per-minute=N rooms one peer address may create in a minute (10; 0: no limit)\n"
        "  --argon2-ops=N --argon2-memory-kib=N   password hash cost (libsodium's interactive limits)\n"
        "  --yandex-client-id=ID --yandex-secret-file=FILE\n"
        "  --yandex-authorize-url=URL --yandex-token-url=URL --yandex-info-url=URL\n");
}
