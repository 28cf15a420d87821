#include "server_app.h"
#include "server_options.h"

#include <QCoreApplication>

#include <sodium.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // A thousand game sockets and more on one thread: glib's loop keeps the socket watches
    // in lists, walked each time a write's watch comes or goes; Qt's own keeps them hashed.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nufaplay-server"));
    if (sodium_init() < 0) {
        std::fprintf(stderr, "nufaplay-server: libsodium cannot start\n");
        return 1;
    }
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(qPrintable(ServerOptions::usage()), stdout);
        return 0;
    }
    QString error;
    std::optional<ServerOptions> options = ServerOptions::parse(args, &error);
    if (!options) {
        std::fprintf(stderr, "nufaplay-server: %s\n%s", qPrintable(error), qPrintable(ServerOptions::usage()));
        return 2;
    }
    ServerApp server(std::move(*options));
    if (!server.start(&error)) {
        std::fprintf(stderr, "nufaplay-server: %s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
