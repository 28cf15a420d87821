#pragma once
// The server's command line. Secrets never come on it: the Yandex client secret is
// read from a file, so it does not show in the process list.
#include "tournament.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct ServerOptions {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = 0;
    QString data_dir;
    QString updates_dir;   // published update files; none served when empty
    QString cert_file, key_file;
    QString mail_command;
    QString mail_from = QStringLiteral("NuFa ID <no-reply@localhost>");
    bool test_interface = false;
    // Rooms one peer address may create in a minute (0: no limit).
    int room_creates_per_minute = 10;
    // Announced (or updated, by id) at start; they stay in the database after that.
    std::vector<Tournament> tournaments;
    // Time-outs in seconds and the connections of one peer; the defaults are the published ones.
    int request_timeout = 10;          // an HTTP request complete
    int hello_timeout = 10;            // a game socket's hello
    int download_stall_timeout = 30;   // a download the client takes nothing of
    int connections_per_peer = 64;
    unsigned long long argon2_ops = 0;      // 0: libsodium's interactive limits
    unsigned long long argon2_memory_kib = 0;
    QString yandex_client_id, yandex_secret_file;
    QString yandex_authorize_url = QStringLiteral("https://oauth.yandex.ru/authorize");
    QString yandex_token_url = QStringLiteral("https://oauth.yandex.ru/token");
    QString yandex_info_url = QStringLiteral("https://login.yandex.ru/info");

    bool tls() const { return !cert_file.isEmpty(); }

    // The options of `arguments` (without the program name), or nothing with `error` set.
    static std::optional<ServerOptions> parse(const QStringList &arguments, QString *error);
    static QString usage();
};
